// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/gui/pipe_data_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "records/text_ids.h"
#include "dialogs/gui/dialog_controls.h"
#include "dialogs/velocity_tables.h"
#include "view/gui/ui_text.h"

namespace lc {

namespace {

using namespace pipe_ids;

// Edits up to three pipe sections, whose velocities are typed, clicked in a table or computed from
// the pipe's dimensions. form_ holds the rows, the section to be filled next (ucfolge) and which
// numbers are visible; calculator_ holds one set of inputs per section. The show methods copy this
// state to the widgets. A table click and Take change form_ first and then refresh the row
// concerned. Typed lengths and velocities stay in their fields until accept() collects them and
// stores the rows in paS_, whereas the choice of table is written to paS_ at once.
QLabel* label(QWidget* parent, int id, const QString& text) { return gui::withId(new QLabel(text, parent), id); }

}  // namespace

TKWRohrdatenDlg::TKWRohrdatenDlg(QWidget* parent, MeasurementState& st, const gui::MessageBoxes& messages)
    : QDialog(parent), st_(st), paS_(st.paS), messages_(messages) {
    setObjectName("TKWRohrdatenDlg");
    setWindowTitle(QStringLiteral("Rohrdaten"));

    auto* top = new QVBoxLayout(this);
    auto* upper = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(buildSections());
    left->addWidget(buildCalculator());
    upper->addLayout(left);
    auto* choice = new QVBoxLayout;
    standard_ = gui::withId(new QRadioButton(QString::fromUtf8(" Tabelle stan&dard "), this), kStandardTable);
    individual_ = gui::withId(new QRadioButton(QString::fromUtf8(" Tabelle &individuell "), this), kIndividualTable);
    for (QRadioButton* b : {standard_, individual_}) {
        // switchTable sets both marks itself, which also restores the mark when the button already
        // chosen is clicked and would otherwise go blank.
        b->setAutoExclusive(false);
        choice->addWidget(b);
    }
    choice->addStretch();
    upper->addLayout(choice);
    top->addLayout(upper);
    auto* hint = label(this, kHint,
                       QString::fromUtf8("Wählen Sie in der Schallgeschwindigkeits - Tabelle den gewünschten Wert "
                                         "durch Mausklick."));
    hint->setWordWrap(true);
    top->addWidget(hint);
    top->addWidget(buildTable());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    gui::addOkCancel(*this, buttons);
    top->addLayout(buttons);
    connect(standard_, &QRadioButton::clicked, this, [this] { switchTable(false); });
    connect(individual_, &QRadioButton::clicked, this, [this] { switchTable(true); });

    // SetupWindow.
    connect(&blink_, &QTimer::timeout, this, &TKWRohrdatenDlg::EvTimer);
    blink_.start(kBlinkMs);
    // The saved inputs and the table have to be in place before the first fill, which shows both.
    calculator_ = loadPipeVelocityFields();
    // The result is not needed here: if the file cannot be read, the dialog still opens, and
    // tableRead_ keeps the table cells from reacting to clicks.
    readTable();
    Daten_in_Bildschirm();
}

QWidget* TKWRohrdatenDlg::buildCalculator() {
    namespace ids = pipe_velocity_ids;
    auto* box = new QFrame(this);
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 8);
    g->addWidget(label(box, ids::kHeading, QString::fromUtf8("Aus dem Rohr berechnen:")), 0, 0, 1, 5);
    const std::pair<int, const char*> headers[4] = {{ids::kMaterialLabel, "Werkstoff"},
                                                    {ids::kOuterDiameterLabel, "Außen-Ø [mm]"},
                                                    {ids::kWallLabel, "Wand [mm]"},
                                                    {ids::kTemperatureLabel, "Wasser [°C]"}};
    for (int c = 0; c < 4; ++c) g->addWidget(label(box, headers[c].first, QString::fromUtf8(headers[c].second)), 1, c);
    calcMaterial_ = gui::withId(new QComboBox(box), ids::kMaterial);
    // The key goes into the item's data and identifies the material. The visible name stays empty
    // until showCalculator writes it, since it is looked up with the current state and parameters.
    for (const PipeMaterial& m : pipeMaterials()) calcMaterial_->addItem(QString(), gui::qs(m.key));
    const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 8;
    calcOuterDiameter_ = gui::withId(new QLineEdit(box), ids::kOuterDiameter);
    calcWall_ = gui::withId(new QLineEdit(box), ids::kWall);
    calcTemperature_ = gui::withId(new QLineEdit(box), ids::kTemperature);
    for (QLineEdit* e : {calcOuterDiameter_, calcWall_, calcTemperature_}) {
        e->setMaxLength(kFieldChars);
        e->setFixedWidth(fieldWidth);
    }
    calcResult_ = label(box, ids::kResult, {});
    calcTake_ = gui::withId(new QPushButton(QString::fromUtf8("Übe&rnehmen"), box), ids::kTake);
    // Push buttons in a dialog are auto-default in Qt: with the focus on it, this one would take
    // over the Enter key from OK.
    calcTake_->setAutoDefault(false);
    g->addWidget(calcMaterial_, 2, 0);
    g->addWidget(calcOuterDiameter_, 2, 1);
    g->addWidget(calcWall_, 2, 2);
    g->addWidget(calcTemperature_, 2, 3);
    g->addWidget(calcTake_, 2, 4);
    g->addWidget(calcResult_, 2, 5);
    g->setColumnStretch(6, 1);
    // Connected only after the items are in, because adding the first item already changes the
    // current index. The signal also fires when showCalculator selects a material, which is why
    // showingCalculator_ exists.
    connect(calcMaterial_, &QComboBox::currentIndexChanged, this, &TKWRohrdatenDlg::calculatorEdited);
    // textEdited reports only what the user types, so setText in showCalculator does not come back
    // here as an edit.
    for (QLineEdit* e : {calcOuterDiameter_, calcWall_, calcTemperature_})
        connect(e, &QLineEdit::textEdited, this, &TKWRohrdatenDlg::calculatorEdited);
    connect(calcTake_, &QPushButton::clicked, this, &TKWRohrdatenDlg::takeComputedVelocity);
    return box;
}

void TKWRohrdatenDlg::showCalculator() {
    // Held until all fields are filled. Selecting the material emits a change while the other
    // fields still show the previous section, and calculatorEdited would copy those old texts into
    // the new section.
    showingCalculator_ = true;
    for (int i = 0; i < calcMaterial_->count(); ++i)
        calcMaterial_->setItemText(i, gui::qs(pipeMaterialName(st_, paS_, pipeMaterials()[size_t(i)])));
    const PipeVelocityFields& f = calculator_[form_.ucfolge];
    // findData gives -1 for a key that is not in the list; max turns that into the first material.
    calcMaterial_->setCurrentIndex(std::max(0, calcMaterial_->findData(gui::qs(f.material))));
    calcOuterDiameter_->setText(gui::qs(f.outerDiameter));
    calcWall_->setText(gui::qs(f.wall));
    calcTemperature_->setText(gui::qs(f.temperature));
    showingCalculator_ = false;
    const PipeVelocityOutcome outcome = computePipeVelocity(f);
    calcResult_->setText(gui::qs(pipeVelocityText(st_, paS_, outcome, f)));
    // Take can be pressed only while the inputs yield an estimate.
    calcTake_->setEnabled(outcome.estimate.has_value());
}

void TKWRohrdatenDlg::calculatorEdited() {
    if (showingCalculator_) return;
    // Edits belong to the section that is to be filled next, not to a row the user has selected.
    PipeVelocityFields& f = calculator_[form_.ucfolge];
    f.material = calcMaterial_->currentData().toString().toStdString();
    f.outerDiameter = calcOuterDiameter_->text().toStdString();
    f.wall = calcWall_->text().toStdString();
    // One water for the whole stretch.
    for (PipeVelocityFields& section : calculator_) section.temperature = calcTemperature_->text().toStdString();
    // Computes again after each edit, so the result and the Take button follow the typing.
    showCalculator();
}

void TKWRohrdatenDlg::takeComputedVelocity() {
    // Computed again from the stored inputs, because the label holds only the finished text and
    // not the numbers.
    const PipeVelocityOutcome outcome = computePipeVelocity(calculator_[form_.ucfolge]);
    if (!outcome.estimate) return;
    // Keeps the index of the section being filled, as takeComputed moves ucfolge on. showSection
    // then refreshes the filled row, while showCalculator already shows the inputs of the next
    // section.
    const size_t s = form_.ucfolge;
    const PipeMaterial& m = *findPipeMaterial(calculator_[s].material);
    form_.takeComputed(st_, paS_, m.tableMaterial, outcome.estimate->velocity, outcome.outerDiameterMm);
    showSection(s);
    showNumbers();
    showCalculator();
}

QWidget* TKWRohrdatenDlg::buildSections() {
    auto* box = new QFrame(this);
    auto* g = new QGridLayout(box);
    numberHeader_ = label(box, kNumberHeader, QStringLiteral("Nr."));
    g->addWidget(numberHeader_, 0, 0);
    const std::pair<int, const char*> headers[4] = {{kLengthHeader, "Länge [m]"},
                                                    {kVelocityHeader, "v-Schall [m/s]"},
                                                    {kMaterialHeader, "Material"},
                                                    {kDiameterHeader, "DN [mm]"}};
    for (int c = 0; c < 4; ++c)
        g->addWidget(label(box, headers[c].first, QString::fromUtf8(headers[c].second)), 0, c + 1);
    const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 8;
    // All three rows are built regardless of the section count; showSections hides those not
    // needed. Section s sits in grid row s + 1, below the headers.
    for (int s = 0; s < 3; ++s) {
        number_[size_t(s)] = label(box, kNumber[s], QString::number(s + 1));
        length_[size_t(s)] = gui::withId(new QLineEdit(box), kLength[s]);
        velocity_[size_t(s)] = gui::withId(new QLineEdit(box), kVelocity[s]);
        material_[size_t(s)] = label(box, kMaterial[s], {});
        diameter_[size_t(s)] = label(box, kDiameter[s], {});
        for (QLineEdit* e : {length_[size_t(s)], velocity_[size_t(s)]}) {
            e->setMaxLength(kFieldChars);
            e->setFixedWidth(fieldWidth);
        }
        material_[size_t(s)]->setMinimumWidth(fieldWidth);
        diameter_[size_t(s)]->setMinimumWidth(fieldWidth);
        g->addWidget(number_[size_t(s)], s + 1, 0);
        g->addWidget(length_[size_t(s)], s + 1, 1);
        g->addWidget(velocity_[size_t(s)], s + 1, 2);
        g->addWidget(material_[size_t(s)], s + 1, 3);
        g->addWidget(diameter_[size_t(s)], s + 1, 4);
    }
    g->setColumnStretch(5, 1);  // the columns stay as narrow as their texts
    // The numbers blink in place: hiding one must not move the row.
    for (QLabel* l : {numberHeader_, number_[0], number_[1], number_[2]}) {
        QSizePolicy p = l->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        l->setSizePolicy(p);
    }
    return box;
}

QWidget* TKWRohrdatenDlg::buildTable() {
    auto* box = new QFrame(this);
    auto* g = new QGridLayout(box);
    // Cells of a row touch each other; rows have a gap between them, where
    // a click hits no cell.
    g->setHorizontalSpacing(0);
    g->setVerticalSpacing(3);
    g->addWidget(label(box, kDiameterRowHeading, {}), 0, 0);
    const int cellWidth = fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 6;
    for (int d = 0; d < kDiameterCount; ++d) {
        // The headings have consecutive ids, as have the material names below, so each id follows
        // from its index.
        auto* h = label(box, kFirstDiameterHeading + d, QString::number(kNominalDiameters[d]));
        h->setAlignment(Qt::AlignCenter);
        h->setFixedWidth(cellWidth);
        g->addWidget(h, 0, d + 1);
    }
    for (int m = 0; m < kMaterialCount; ++m) {
        materialNames_[size_t(m)] = label(box, kFirstMaterialName + m, {});
        materialNames_[size_t(m)]->setContentsMargins(0, 0, 6, 0);
        g->addWidget(materialNames_[size_t(m)], m + 1, 0);
        for (int d = 0; d < kDiameterCount; ++d) {
            // The id encodes material and diameter, and EvLButtonDown turns it back into the cell
            // with tableCellOf. In the grid everything is shifted by one for the headings:
            // material 2, diameter 3 sits in row 3, column 4.
            auto* cell = label(box, tableCellControl({m, d}), {});
            cell->setFrameStyle(QFrame::Box | QFrame::Plain);
            cell->setAlignment(Qt::AlignCenter);
            cell->setFixedWidth(cellWidth);
            // A label normally lets its parent's background show through; this fills the cell with
            // the colour of input fields.
            cell->setAutoFillBackground(true);
            cell->setBackgroundRole(QPalette::Base);
            g->addWidget(cell, m + 1, d + 1);
            cells_[size_t(m)][size_t(d)] = cell;
        }
    }
    return box;
}

bool TKWRohrdatenDlg::readTable() {
    // The outcome is kept because showTable and EvLButtonDown must not use table values after a
    // failed read.
    tableRead_ = readTableInUse(st_, paS_) == kVschallOk;
    if (!tableRead_) {
        gui::showCannotOpen(messages_, gui::textsOf(st_), " : \n\n",
                            velocityTablePath(st_, individualTableInUse(paS_)));
    }
    return tableRead_;
}

void TKWRohrdatenDlg::Daten_in_Bildschirm() {
    gui::relabelDialog(*this, kResourceId, st_.tb, paS_.ucsteuer[steuer::kLanguage]);
    standard_->setChecked(!individualTableInUse(paS_));
    individual_->setChecked(individualTableInUse(paS_));
    form_.fill(st_, paS_);
    showSections();
    showTable();
    // Must follow form_.fill, since ucfolge selects which section's inputs are shown.
    showCalculator();
}

// Overwrites the edit fields with form_.rows. Typed text reaches the rows only through
// Bildschirm_in_Rohrdaten, so anything typed since then is replaced.
void TKWRohrdatenDlg::showSections() {
    numberHeader_->setVisible(form_.headerShown);
    for (size_t s = 0; s < 3; ++s) {
        // With two sections, rows 0 and 1 are visible and row 2 is hidden, though its fields are
        // filled all the same.
        const bool present = int(s) < form_.sections;
        const PipeSectionFields& f = form_.rows[s];
        length_[s]->setVisible(present);
        velocity_[s]->setVisible(present);
        material_[s]->setVisible(present);
        diameter_[s]->setVisible(present);
        length_[s]->setText(gui::qs(f.length));
        velocity_[s]->setText(gui::qs(f.velocity));
        material_[s]->setText(gui::qs(f.material));
        diameter_[s]->setText(gui::qs(f.diameter));
    }
    showNumbers();
}

void TKWRohrdatenDlg::showNumbers() {
    // Called after each change of form_ that can affect the blinking, so that the numbers do not
    // wait for the next timer tick.
    for (size_t s = 0; s < 3; ++s) number_[s]->setVisible(form_.numberShown[s]);
}

void TKWRohrdatenDlg::showTable() {
    const gui::TextSource t = gui::textsOf(st_);
    gui::setControlText(*this, kDiameterRowHeading, gui::qs(t.line(text::kDiameterRowHeading)));
    for (int m = 0; m < kMaterialCount; ++m) {
        materialNames_[size_t(m)]->setText(gui::qs(materialName(st_, paS_, m)));
        for (int d = 0; d < kDiameterCount; ++d) {
            // Without a table that was read, each cell shows the text for 0 and the table itself
            // is not touched.
            const int32_t v = tableRead_ ? tableInUse(st_, paS_)[m][d] : 0;
            cells_[size_t(m)][size_t(d)]->setText(gui::qs(tableCellText(v)));
        }
    }
}

void TKWRohrdatenDlg::switchTable(bool individual) {
    // Has to be set before readTable, which finds the table to read and the path for its message
    // through paS_.
    paS_.ucsteuer[steuer::kVelocityTable] = individual ? 1 : 0;
    standard_->setChecked(!individual);
    individual_->setChecked(individual);
    // After a failed read the new choice stays marked and only the table is redrawn; the sections
    // and whatever is typed there remain.
    if (readTable())
        Daten_in_Bildschirm();
    else
        showTable();
}

void TKWRohrdatenDlg::mousePressEvent(QMouseEvent* e) {
    // The cells are plain labels that do not accept the press, so Qt hands it up to the dialog,
    // with the position converted to the dialog's coordinates.
    if (e->button() == Qt::LeftButton) EvLButtonDown(e->position().toPoint());
    QDialog::mousePressEvent(e);
}

void TKWRohrdatenDlg::EvLButtonDown(QPoint pos) {
    // In the gap between rows childAt finds the frame, and beside all children it finds nothing;
    // controlIdOf gives 0 for both.
    const std::optional<TableCell> cell = tableCellOf(gui::controlIdOf(childAt(pos)));
    if (!cell || !tableRead_) return;
    // Remembered before the click, which may move ucfolge on to the next section; the row to
    // redraw is the one just filled.
    const size_t s = form_.ucfolge;
    if (form_.click(st_, st_, paS_, *cell)) {
        showSection(s);
        showCalculator();
    }
    // Runs even when the click filled nothing.
    showNumbers();
}

// Leaves out the length, which neither the table nor the calculator supplies. The row may still
// hold an older length than the field, so writing it back would wipe out what the user has typed.
void TKWRohrdatenDlg::showSection(size_t s) {
    const PipeSectionFields& f = form_.rows[s];
    velocity_[s]->setText(gui::qs(f.velocity));
    material_[s]->setText(gui::qs(f.material));
    diameter_[s]->setText(gui::qs(f.diameter));
}

// Runs on each timeout of blink_: form_ decides which numbers are visible, and only their labels
// are touched, so typing is not disturbed.
void TKWRohrdatenDlg::EvTimer() {
    form_.blink();
    showNumbers();
}

void TKWRohrdatenDlg::Bildschirm_in_Rohrdaten() {
    // Only the two edit fields are read back. Material and diameter are labels, and form_ already
    // holds their values. The rows must be complete before store writes them to paS_.
    for (size_t s = 0; s < 3; ++s) {
        form_.rows[s].length = length_[s]->text().toStdString();
        form_.rows[s].velocity = velocity_[s]->text().toStdString();
    }
    form_.store(paS_);
}

void TKWRohrdatenDlg::accept() {
    Bildschirm_in_Rohrdaten();
    // Only a convenience for the next time: a settings file that cannot be
    // written does not keep the pipe data from being taken.
    savePipeVelocityFields(calculator_);
    // The dialog object can live on after closing, and the timer would keep ticking.
    blink_.stop();
    QDialog::accept();
}

// Escape and closing the window end here as well as Cancel. Neither the typed rows nor the
// calculator's inputs are saved.
void TKWRohrdatenDlg::reject() {
    blink_.stop();
    QDialog::reject();
}

}  // namespace lc
