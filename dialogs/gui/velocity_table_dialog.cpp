// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/gui/velocity_table_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "records/text_ids.h"
#include "dialogs/gui/dialog_controls.h"
#include "dialogs/pipe_data.h"
#include "view/gui/ui_text.h"

namespace lc {

namespace {

using namespace table_ids;
// Shows one quarter of the velocity table at a time and lets its cells be edited. The option byte
// kTableQuarter selects the quarter, and every transfer between cells and table goes by it.
// Opening loads the tables and fills the window; a switch stores the typed cells, changes the byte
// and fills the window again. Typed values thus gather in st_.ivmatind across all quarters, and OK
// writes that table to its file.
constexpr int kCellChars = 5;  // " " + four digits

}  // namespace

TKWTabelleDlg::TKWTabelleDlg(QWidget* parent, MeasurementState& st, const gui::MessageBoxes& messages)
    : QDialog(parent), st_(st), paS_(st.paS), messages_(messages) {
    setObjectName("TKWTabelleDlg");
    setWindowTitle(QString::fromUtf8("Schallgeschwindigkeits - Tabelle"));

    auto* top = new QVBoxLayout(this);
    auto* title = gui::withId(new QLabel(QString::fromUtf8("Schallgeschwindigkeits - Tabelle editieren"), this),
                              kTitle);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    top->addWidget(title);

    // Row 0 holds the diameter headings and column 0 the material names. Material r takes two
    // rows, the standard value in 2r + 1 and the edit in 2r + 2, so material 3 stands in rows 7
    // and 8.
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(2);
    g->setVerticalSpacing(0);
    g->addWidget(gui::withId(new QLabel(this), kDiameterRowHeading), 0, 0);
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.8);
    const int cellWidth = fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 8;
    for (int c = 0; c < kWindowDiameters; ++c) {
        // The control ids of the headings run on from the first one, one per column, and those of
        // the material names do the same per row.
        diameters_[size_t(c)] = gui::withId(new QLabel(this), kFirstDiameterHeading + c);
        diameters_[size_t(c)]->setAlignment(Qt::AlignCenter);
        g->addWidget(diameters_[size_t(c)], 0, c + 1);
    }
    for (int r = 0; r < kWindowMaterials; ++r) {
        materials_[size_t(r)] = gui::withId(new QLabel(this), kFirstMaterialName + r);
        materials_[size_t(r)]->setContentsMargins(0, 0, 6, 0);
        g->addWidget(materials_[size_t(r)], 2 * r + 2, 0);
        for (int c = 0; c < kWindowDiameters; ++c) {
            auto* s = gui::withId(new QLabel(this), tableStandardControl(r, c));
            s->setFont(small);
            s->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
            s->setContentsMargins(3, 6, 0, 0);
            auto* e = gui::withId(new QLineEdit(this), tableEditControl(r, c));
            e->setMaxLength(kCellChars);
            e->setFixedWidth(cellWidth);
            g->addWidget(s, 2 * r + 1, c + 1);
            g->addWidget(e, 2 * r + 2, c + 1);
            // The pointers are kept so that a change of quarter can refill the same widgets; the
            // widgets themselves belong to the dialog as their parent.
            standard_[size_t(r)][size_t(c)] = s;
            edits_[size_t(r)][size_t(c)] = e;
        }
    }
    top->addLayout(g);

    auto* row = new QHBoxLayout;
    otherDiameters_ = gui::withId(new QRadioButton(QString::fromUtf8("Rohr-&Durchmesser"), this), kOtherDiameters);
    otherMaterials_ = gui::withId(new QRadioButton(QString::fromUtf8("Rohr-&Material"), this), kOtherMaterials);
    // One group: the switch used last is checked, never both (the headings
    // say which quarter is in view).
    for (QRadioButton* b : {otherDiameters_, otherMaterials_}) row->addWidget(b);
    row->addStretch();
    gui::addOkCancel(*this, row, QString::fromUtf8("&Tabelle speichern "));
    top->addLayout(row);
    // Both switches react to clicked, so a click on the one already checked moves the window
    // again, back to the half it came from.
    connect(otherDiameters_, &QRadioButton::clicked, this, &TKWTabelleDlg::CMDurchMes);
    connect(otherMaterials_, &QRadioButton::clicked, this, &TKWTabelleDlg::CMRohrMat);

    Daten_in_Bildschirm();
}

// The tables are loaded before the cells are filled from them. showQuarter does not repeat the
// loading, so it goes on with the values typed so far.
void TKWTabelleDlg::Daten_in_Bildschirm() {
    loadTablesForEditing(st_);
    vstabinbssta();
    vstabinbs();
    gui::relabelDialog(*this, kResourceId, st_.tb, paS_.ucsteuer[steuer::kLanguage]);
}

// Fills what cannot be edited: headings, material names and standard values. Window positions are
// offsets from the first material and diameter of the quarter: with firstDiameter 12, column 3
// would show idn[15].
void TKWTabelleDlg::vstabinbssta() {
    const uint8_t q = paS_.ucsteuer[steuer::kTableQuarter];
    const TableWindow w = tableWindow(q);
    gui::setControlText(*this, kDiameterRowHeading, gui::qs(gui::textsOf(st_).line(text::kDiameterRowHeading)));
    for (int r = 0; r < kWindowMaterials; ++r)
        materials_[size_t(r)]->setText(gui::qs(materialName(st_, paS_, w.firstMaterial + r)));
    for (int c = 0; c < kWindowDiameters; ++c)
        diameters_[size_t(c)]->setText(QString::number(st_.idn[w.firstDiameter + c]));
    const TableWindowTexts texts = tableWindowTexts(st_.ivmat, q);
    for (int r = 0; r < kWindowMaterials; ++r)
        for (int c = 0; c < kWindowDiameters; ++c)
            standard_[size_t(r)][size_t(c)]->setText(gui::qs(texts[size_t(r)][size_t(c)]));
}

// Fills the edits from the individual table ivmatind, while the small labels above them come from
// ivmat.
void TKWTabelleDlg::vstabinbs() {
    const TableWindowTexts texts = tableWindowTexts(st_.ivmatind, paS_.ucsteuer[steuer::kTableQuarter]);
    for (int r = 0; r < kWindowMaterials; ++r)
        for (int c = 0; c < kWindowDiameters; ++c)
            edits_[size_t(r)][size_t(c)]->setText(gui::qs(texts[size_t(r)][size_t(c)]));
}

// Reads the cells back into the quarter named by kTableQuarter, so that byte must still be the one
// the cells were filled for.
void TKWTabelleDlg::bsinvstab() {
    TableWindowTexts texts;
    for (int r = 0; r < kWindowMaterials; ++r)
        for (int c = 0; c < kWindowDiameters; ++c)
            texts[size_t(r)][size_t(c)] = edits_[size_t(r)][size_t(c)]->text().toStdString();
    storeTableWindow(st_.ivmatind, paS_.ucsteuer[steuer::kTableQuarter], texts);
}

void TKWTabelleDlg::CMDurchMes() { showQuarter(otherDiameterHalf(paS_.ucsteuer[steuer::kTableQuarter])); }
void TKWTabelleDlg::CMRohrMat() { showQuarter(otherMaterialHalf(paS_.ucsteuer[steuer::kTableQuarter])); }

// What was typed is kept in the table before the window moves.
void TKWTabelleDlg::showQuarter(uint8_t quarter) {
    // Storing has to come before the byte changes; the other way round, the cells of the old
    // quarter would be written over the new one.
    bsinvstab();
    paS_.ucsteuer[steuer::kTableQuarter] = quarter;
    vstabinbssta();
    vstabinbs();
}

void TKWTabelleDlg::accept() {
    // Only the quarter in view still has to be collected, as the others were stored when the
    // window left them.
    bsinvstab();
    const auto path = velocityTablePath(st_, true);
    // The first 1 asks for writing and the second for the individual table; readTableInUse passes
    // 0 first to read. If this fails, the typed values are still in ivmatind and OK can be tried
    // again.
    if (ladspeichvschall(st_, 1, 1, path) != kVschallOk) {
        // Closing as if saved would lose the edits silently: the dialog stays.
        gui::showCannotOpen(messages_, gui::textsOf(st_), " : \n\n", path);
        return;
    }
    QDialog::accept();
}

}  // namespace lc
