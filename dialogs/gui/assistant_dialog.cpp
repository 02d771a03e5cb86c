// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/gui/assistant_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "records/steuer.h"
#include "dialogs/gui/dialog_controls.h"
#include "view/format.h"

namespace lc {
namespace {

// Builds the assistant's window and ties its buttons and blink timer to AssistantSteps, which
// alone decides whether a click counts. A handler asks it to finish a step and, on success, makes
// that step's number visible again, because the timer may have just hidden it and from then on
// blinks another one. Section choices are written straight into paS_ through AssistantSteps, and
// Daten_in_Bildschirm then redraws radio buttons and table from there, so paS_ and not the widgets
// holds the state. The constructor must create all widgets before the first redraw, which reaches
// them through the member arrays.
constexpr int kBlinkMs = 500;
using namespace assistant_ids;
// Column order of the table. The headings in the constructor and the texts in Daten_in_Bildschirm
// follow the same order, so a change here has to be made in all three; the cell of section s has
// the id of its column plus s.
constexpr int kFirstCells[4] = {kFirstLengthCell, kFirstVelocityCell, kFirstMaterialCell, kFirstDiameterCell};

constexpr int kIdOkButton = 1, kIdCancelButton = 2;

QString utf8(const char* s) { return QString::fromUtf8(s); }
QLabel* label(QWidget* parent, int id, const QString& text) { return gui::withId(new QLabel(text, parent), id); }

}  // namespace

TKWAssistentDlg::TKWAssistentDlg(TParameterStruct& paS, const LanguageTexts& tb, AssistantDialogCalls calls,
                                 QWidget* parent)
    : QDialog(parent), paS_(paS), tb_(tb), calls_(std::move(calls)) {
    setObjectName(QStringLiteral("TKWAssistentDlg"));
    // The menu's "&Assistent" without its access key, as a language file gives it.
    setWindowTitle(QStringLiteral("Assistent"));
    auto* layout = new QVBoxLayout(this);

    // One framed row per step: its number, the instruction and its buttons.
    auto stepRow = [&](int step, int textId, const char* text) {
        auto* frame = new QFrame(this);
        frame->setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(frame);
        // Created without text; Daten_in_Bildschirm writes the number.
        QLabel* n = label(frame, kStepNumber1 + step, {});
        QFont big = n->font();
        big.setBold(true);
        big.setPointSize(big.pointSize() + 4);
        n->setFont(big);
        // Measured after setFont, since the bold, larger font needs more room; the fixed width
        // keeps the instructions of all four rows aligned.
        n->setFixedWidth(n->fontMetrics().horizontalAdvance(QStringLiteral("00.")));
        QSizePolicy keep = n->sizePolicy();
        keep.setRetainSizeWhenHidden(true);  // the blinking moves nothing
        n->setSizePolicy(keep);
        numbers_[size_t(step)] = n;
        row->addWidget(n, 0, Qt::AlignTop);
        QLabel* instruction = label(frame, textId, utf8(text));
        row->addWidget(instruction, 1);
        layout->addWidget(frame);
        return row;
    };
    // Adds a button at the right of a step's row. The handler is connected whether or not the step
    // is due, so each handler has to refuse by itself.
    auto button = [&](QHBoxLayout* row, int id, const char* text, void (TKWAssistentDlg::*handler)()) {
        QPushButton* b = gui::withId(new QPushButton(utf8(text), this), id);
        // Push buttons in a QDialog are auto-default otherwise, and Enter would then press one of
        // them.
        b->setAutoDefault(false);
        row->addWidget(b, 0, Qt::AlignVCenter);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };

    QHBoxLayout* r1 = stepRow(0, kStep1Text, "Fuellen Sie bitte das Messprotokoll aus.");
    button(r1, kProtocol, "&Messprotokoll", &TKWAssistentDlg::CMMessprotokoll);
    button(r1, kOk1, "OK&1", &TKWAssistentDlg::CMOK1);

    QHBoxLayout* r2 = stepRow(1, kStep2Text,
                              "Geben Sie die Anzahl der Rohrabschnitte ein: \nWie oft aendert sich das Material bzw. "
                              "\nder Durchmesser der Leitung ?");
    const std::pair<int, const char*> radios[3] = {{kOneSection, "&ein"},
                                                   {kTwoSections, "&zwei"},
                                                   {kThreeSections, "&drei"}};
    auto* radioColumn = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        radios_[size_t(i)] = gui::withId(new QRadioButton(utf8(radios[i].second), this), radios[i].first);
        // Without exclusivity Qt neither clears the other two nor keeps a checked button checked
        // when it is clicked again, so every click has to end in Daten_in_Bildschirm, which sets
        // all three.
        radios_[size_t(i)]->setAutoExclusive(false);  // plain radio buttons: only the program checks them
        radioColumn->addWidget(radios_[size_t(i)]);
        connect(radios_[size_t(i)], &QRadioButton::clicked, this, [this, i] { chooseSections(i + 1); });
    }
    r2->addLayout(radioColumn);
    button(r2, kOk2, "OK&2", &TKWAssistentDlg::CMOK2);

    QHBoxLayout* r3 = stepRow(2, kStep3Text,
                              "Geben Sie die Rohrdaten ein: die Länge, \nden Durchmesser und das Material.\nBeginnen "
                              "Sie bei mehreren Rohrabschnitten \nimmer beim gelben Kanal 1.");
    button(r3, kPipeData, "&Rohrdaten", &TKWAssistentDlg::CMRohrdaten);
    button(r3, kOk3, "OK&3", &TKWAssistentDlg::CMOK3);

    QHBoxLayout* r4 = stepRow(3, kStep4Text, "Sind alle Eingaben korrekt ?");
    button(r4, kCheck, "&Kontrolle der Daten", &TKWAssistentDlg::CMKontrolle);
    // Connected to accept(), which does nothing before the fourth step, so this button can stay
    // enabled throughout.
    QPushButton* ok = button(r4, kIdOkButton, "OK: &Start der Messung", &TKWAssistentDlg::accept);
    ok->setDefault(false);

    // The chosen pipe data, one row per section.
    auto* table = new QGridLayout;
    table->addWidget(label(this, kPipeDataHeading, QStringLiteral("Gewaehlte Rohrdaten")), 0, 0, 1, 5);
    const std::pair<int, const char*> heads[4] = {{kLengthHeading, "Länge [m]"},
                                                  {kVelocityHeading, "v-Schall [m/s]"},
                                                  {kMaterialHeading, "Material"},
                                                  {kDiameterHeading, "DN [mm]"}};
    for (int c = 0; c < 4; ++c) table->addWidget(label(this, heads[c].first, utf8(heads[c].second)), 1, c + 1);
    for (int s = 0; s < 3; ++s) {
        rowNumbers_[size_t(s)] = new QLabel(QString::number(s + 1) + QStringLiteral("."), this);
        // Rows 0 and 1 hold the title and the headings, and column 0 the row number, hence s + 2
        // here and c + 1 for the cells.
        table->addWidget(rowNumbers_[size_t(s)], s + 2, 0);
        for (int c = 0; c < 4; ++c) {
            QLabel* cell = label(this, kFirstCells[c] + s, {});
            cell->setFrameShape(QFrame::Panel);
            cell->setFrameShadow(QFrame::Sunken);
            cell->setMinimumWidth(90);
            cells_[size_t(s)][size_t(c)] = cell;
            table->addWidget(cell, s + 2, c + 1);
        }
    }
    // The empty column 5 takes the spare width, so the data columns stay together at the left.
    table->setColumnStretch(5, 1);
    layout->addLayout(table);

    auto* end = new QHBoxLayout;
    QPushButton* cancel = gui::withId(new QPushButton(QStringLiteral("&Assistent Ende"), this), kIdCancelButton);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    end->addStretch();
    end->addWidget(cancel);
    layout->addLayout(end);

    // Set-up: the blink timer, step 1 due, the controls filled.
    connect(&timer_, &QTimer::timeout, this, &TKWAssistentDlg::EvTimer);
    // The first tick comes after 500 ms and shows number 1, which is already visible; the second
    // one hides it.
    timer_.start(kBlinkMs);
    Daten_in_Bildschirm();
}

// Refreshes every text and state from paS_ and can be called at any time. It leaves the visibility
// of the step numbers alone, so it does not disturb the blinking.
void TKWAssistentDlg::Daten_in_Bildschirm() {
    TParameterStruct& paS = paS_;
    const uint8_t language = paS.ucsteuer[steuer::kLanguage];
    gui::relabelDialog(*this, kDialogAssistant, tb_, language);
    for (int i = 0; i < 4; ++i) numbers_[size_t(i)]->setText(QString::fromStdString(zahltoasc(0, float(i + 1))));
    const int n = steuer::sectionIndex(paS.ucsteuer);
    for (int i = 0; i < 3; ++i) {
        // Sets all three buttons, which also undoes the toggle Qt made on a click that was
        // refused.
        radios_[size_t(i)]->setChecked(i == n);
        radios_[size_t(i)]->setDown(false);
    }
    const auto rows = assistantPipeTable(paS, tb_, language);
    for (int s = 0; s < 3; ++s) {
        const AssistantPipeRow& r = rows[size_t(s)];
        const std::string* texts[4] = {&r.length, &r.velocity, &r.material, &r.diameter};
        rowNumbers_[size_t(s)]->setVisible(r.shown);
        for (int c = 0; c < 4; ++c) {
            QLabel* cell = cells_[size_t(s)][size_t(c)];
            cell->setVisible(r.shown);
            cell->setText(QString::fromUtf8(texts[c]->c_str()));
        }
    }
}

void TKWAssistentDlg::showNumber(int step) { numbers_[size_t(step)]->setVisible(true); }

void TKWAssistentDlg::CMMessprotokoll() {
    // Tested before the call, because protocolDone() could refuse only after the protocol dialog
    // had already been opened.
    if (steps_.due() != 0) return;
    if (calls_.protocol) calls_.protocol();  // whatever its outcome, the step is done
    steps_.protocolDone();
    showNumber(0);
}

void TKWAssistentDlg::CMOK1() {
    if (steps_.protocolDone()) showNumber(0);
}

// Count is 1 to 3, one more than the radio button's index. An accepted choice changes the number
// of sections, so the table has to be redrawn as well: going from one section to two makes the
// second row appear.
void TKWAssistentDlg::chooseSections(int count) {
    if (!steps_.sectionsChosen(paS_, count)) {
        Daten_in_Bildschirm();  // the radio buttons keep the count of paS
        return;
    }
    showNumber(1);
    Daten_in_Bildschirm();
}

// Accepts the count already in paS_, so nothing needs redrawing.
void TKWAssistentDlg::CMOK2() {
    if (steps_.sectionsConfirmed()) showNumber(1);
}

void TKWAssistentDlg::CMRohrdaten() {
    if (steps_.due() != 2) return;
    // With no callback set, the outcome counts as 2, which is not OK. The step is completed either
    // way; only the redraw depends on the outcome.
    const int outcome = calls_.pipeData ? calls_.pipeData() : 2;
    steps_.pipeDataDone();
    showNumber(2);
    if (outcome == 1) Daten_in_Bildschirm();
}

void TKWAssistentDlg::CMOK3() {
    if (steps_.pipeDataDone()) showNumber(2);
}

// Sends the user back to the first step, whose number blinks from the next tick; the steps then
// have to be gone through again before OK is accepted.
void TKWAssistentDlg::CMKontrolle() {
    if (steps_.checkAgain()) showNumber(3);
}

// Touches only the due number, and due() stays within 0 to 3, so it is a valid index.
void TKWAssistentDlg::EvTimer() { numbers_[steps_.due()]->setVisible(steps_.blink()); }

// Overrides the QDialog slot, so the step check also covers an accept that does not come from the
// OK button. A refusal leaves the dialog open and the timer running.
void TKWAssistentDlg::accept() {
    if (!steps_.mayClose()) return;
    timer_.stop();
    QDialog::accept();
}

}  // namespace lc
