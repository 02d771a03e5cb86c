// SPDX-License-Identifier: GPL-3.0-or-later
// The pipe-data dialog driven by typing and by clicks on the table's cells.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/gui/pipe_data_dialog.h"
#include "dialogs/velocity_tables.h"
#include "tests/dialogs_gui/dialog_fixture.h"

namespace lc {
namespace {

using namespace steuer;
using namespace pipe_ids;

// Drives the pipe-data dialog through typed text and clicks on table cells, and checks both the
// fields on screen and the parameters left in st->paS. A test prepares st->paS with sections()
// before it constructs the dialog, because the rows are filled from there; it then acts through
// clickCell, retype and click and reads a row back with row(). The calculator's fixture derives
// from this one, since a computed velocity goes into the same rows as a table click. The state st
// outlives the dialogs of a test, so a later dialog shows what an earlier one stored with OK.
class PipeDataDialog : public test::DialogTest {
protected:
    // paS prepared for n + 1 sections of the cross correlation.
    void sections(int n) {
        TParameterStruct& pa = st->paS;
        // The stored count is one less than the number of sections: sections(2) stores 2 and fills
        // s = 0, 1 and 2.
        pa.ucsteuer[kSectionCount] = uint8_t(n);
        pa.ucsteuer[kKind] = kKindCross;
        pa.ucsteuer[kVelocityTable] = 0;
        for (int s = 0; s <= n; ++s) {
            // The second index is the stored count, so each number of sections has its own slots.
            // Lengths of 50, 100 and 150 tell the rows apart.
            pa.flaenge[s][n][0] = 50.0f * float(s + 1);
            pa.fvschall[s][n][0] = 1200.0f;
            pa.frohrdn[s][n][0] = 100.0f;
            pa.crohrmat[s][n][0] = 0;
        }
    }
    // m selects the material and dn the diameter, both counted from 0: {1, 7} is Stahl DN 100.
    void clickCell(QWidget& d, int m, int dn) {
        QLabel* cell = find<QLabel>(d, tableCellControl({m, dn}));
        QTest::mouseClick(cell, Qt::LeftButton);
    }
    static std::string row(const QWidget& d, int s) {
        return (text(d, kLength[s]) + "|" + text(d, kVelocity[s]) + "|" + text(d, kMaterial[s]) + "|" +
                text(d, kDiameter[s]))
            .toStdString();
    }
};

TEST_F(PipeDataDialog, ThreeSectionsFilledByClicksInTurn) {
    sections(2);
    TKWRohrdatenDlg d(nullptr, *st, messages);
    d.show();
    EXPECT_EQ(row(d, 0), "50|1200|Guss|100");
    EXPECT_EQ(text(d, tableCellControl({1, 7})), "1260");
    // A cell without a value holds one blank, not an empty text.
    EXPECT_EQ(text(d, tableCellControl({0, 0})), " ");

    clickCell(d, 1, 7);  // Stahl DN 100
    clickCell(d, 0, 0);  // empty: nothing
    clickCell(d, 3, 2);  // PVC DN 30
    // Between two table rows no cell is hit.
    QLabel* upper = find<QLabel>(d, tableCellControl({4, 5}));
    QLabel* lower = find<QLabel>(d, tableCellControl({5, 5}));
    // Half way between the upper cell's bottom edge and the lower cell's top edge, in the dialog's
    // coordinates because the click goes to the dialog itself.
    const QPoint gap(
        (upper->mapTo(&d, upper->rect().bottomLeft()).x() + upper->mapTo(&d, upper->rect().bottomRight()).x()) / 2,
        (upper->mapTo(&d, upper->rect().bottomLeft()).y() + lower->mapTo(&d, QPoint(0, 0)).y()) / 2 + 1);
    // Both checks stop the test if the layout leaves no gap, as the click below would then prove
    // nothing.
    ASSERT_LT(upper->mapTo(&d, upper->rect().bottomLeft()).y(), gap.y());
    ASSERT_GT(lower->mapTo(&d, QPoint(0, 0)).y(), gap.y());
    QTest::mouseClick(&d, Qt::LeftButton, {}, gap);
    clickCell(d, 7, 18);  // Beton DN 1000
    clickCell(d, 8, 9);   // the fourth click fills section 1 again

    // Only clicks on filled cells advance: they fill rows 0, 1, 2 and 0 again, so row 1 is next.
    // The lengths stay, as the table supplies only velocity, material and diameter.
    EXPECT_EQ(row(d, 0), "50|850|User|150");
    EXPECT_EQ(row(d, 1), "100|600|PVC|30");
    EXPECT_EQ(row(d, 2), "150|1100|Beton|1000");
    EXPECT_EQ(d.form().ucfolge, 1);

    retype(d, kLength[2], "75.5");
    const TParameterStruct before = st->paS;
    click(d, 1);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.blinkTimer().isActive());
    const TParameterStruct& pa = st->paS;
    EXPECT_FLOAT_EQ(pa.fvschall[0][2][0], 850.0f);
    EXPECT_FLOAT_EQ(pa.frohrdn[0][2][0], 150.0f);
    // The stored material number is the first index of the clicked cell, here 8 for User.
    EXPECT_EQ(int(pa.crohrmat[0][2][0]), 8);
    EXPECT_EQ(int(pa.crohrmat[1][2][0]), 3);
    EXPECT_FLOAT_EQ(pa.flaenge[2][2][0], 75.5f);
    EXPECT_EQ(int(pa.crohrmat[2][2][0]), 7);
    // The other section counts keep their data.
    EXPECT_FLOAT_EQ(pa.flaenge[0][1][0], before.flaenge[0][1][0]);
}

TEST_F(PipeDataDialog, OneSectionHidesNumbersAndTheOtherRowsAndNothingBlinks) {
    sections(0);
    TKWRohrdatenDlg d(nullptr, *st, messages);
    d.show();
    EXPECT_EQ(d.blinkTimer().interval(), 500);
    EXPECT_TRUE(d.blinkTimer().isActive());
    for (int id : {kNumberHeader, kNumber[0], kLength[1], kVelocity[1], kMaterial[2], kDiameter[2]})
        EXPECT_FALSE(shownOn(d, id)) << id;
    // Three ticks cover the shown and the hidden phase of the blinking; with one section the
    // number stays hidden in both. Calling EvTimer directly spares the test the 500 ms wait.
    for (int tick = 0; tick < 3; ++tick) {
        d.EvTimer();
        EXPECT_FALSE(shownOn(d, kNumber[0]));
    }
    clickCell(d, 1, 0);
    clickCell(d, 2, 3);
    EXPECT_EQ(row(d, 0), "50|1200|AZ|40");
    click(d, 2);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FLOAT_EQ(st->paS.fvschall[0][0][0], 1200.0f);  // Cancel stores nothing
}

TEST_F(PipeDataDialog, TheNextRowToFillBlinks) {
    sections(1);
    TKWRohrdatenDlg d(nullptr, *st, messages);
    d.show();
    EXPECT_TRUE(shownOn(d, kNumberHeader));
    EXPECT_FALSE(shownOn(d, kNumber[2]));
    // Two ticks end in the hidden phase of the row that is filled next, while the other number
    // stays.
    d.EvTimer();
    d.EvTimer();
    EXPECT_FALSE(shownOn(d, kNumber[0]));
    EXPECT_TRUE(shownOn(d, kNumber[1]));
    clickCell(d, 1, 1);  // a click shows every number again and moves on
    EXPECT_TRUE(shownOn(d, kNumber[0]));
    d.EvTimer();
    d.EvTimer();
    EXPECT_TRUE(shownOn(d, kNumber[0]));
    EXPECT_FALSE(shownOn(d, kNumber[1]));
}

TEST_F(PipeDataDialog, OkLimitsTypedValuesAndAMissingDiameterBecomesZero) {
    sections(1);
    // The marker for a missing diameter appears as dashes in the field, and OK must store 0
    // instead of the marker.
    st->paS.frohrdn[1][1][0] = kMissingDiameter;
    TKWRohrdatenDlg d(nullptr, *st, messages);
    d.show();
    EXPECT_EQ(text(d, kDiameter[1]), "- - - -");
    retype(d, kLength[0], "0");
    retype(d, kVelocity[0], "100");
    retype(d, kLength[1], "5000000");
    EXPECT_EQ(text(d, kLength[1]), "500000");  // six characters at most
    retype(d, kVelocity[1], "3000");
    click(d, 1);
    const TParameterStruct& pa = st->paS;
    // Lengths are limited to 1..3000 and velocities to 150..2000: 0 becomes 1, 100 becomes 150,
    // 500000 becomes 3000 and 3000 becomes 2000.
    EXPECT_FLOAT_EQ(pa.flaenge[0][1][0], 1.0f);
    EXPECT_FLOAT_EQ(pa.fvschall[0][1][0], 150.0f);
    EXPECT_FLOAT_EQ(pa.flaenge[1][1][0], 3000.0f);
    EXPECT_FLOAT_EQ(pa.fvschall[1][1][0], 2000.0f);
    EXPECT_FLOAT_EQ(pa.frohrdn[1][1][0], 0.0f);
    EXPECT_FLOAT_EQ(pa.frohrdn[0][1][0], 100.0f);
}

TEST_F(PipeDataDialog, TableSwitchShowsTheOtherTableAndRefillsTheRows) {
    sections(0);
    st->ivmatind[1][7] = 0;
    st->ivmatind[2][3] = 999;
    // Writes the two changed cells to the individual table's file, because the switch in the
    // dialog reads the table from disk.
    ASSERT_EQ(ladspeichvschall(*st, 1, 1, velocityTablePath(*st, true)), kVschallOk);
    TKWRohrdatenDlg d(nullptr, *st, messages);
    d.show();
    EXPECT_TRUE(find<QRadioButton>(d, kStandardTable)->isChecked());
    retype(d, kLength[0], "321");
    click(d, kIndividualTable);
    // The choice of table goes into paS at the click, without waiting for OK.
    EXPECT_EQ(st->paS.ucsteuer[kVelocityTable], 1);
    EXPECT_TRUE(find<QRadioButton>(d, kIndividualTable)->isChecked());
    EXPECT_FALSE(find<QRadioButton>(d, kStandardTable)->isChecked());
    EXPECT_EQ(text(d, tableCellControl({2, 3})), "999");
    EXPECT_EQ(text(d, tableCellControl({1, 7})), " ");
    EXPECT_EQ(text(d, kLength[0]), "50");  // what was typed is discarded
    clickCell(d, 1, 7);
    EXPECT_EQ(text(d, kVelocity[0]), "1200");

    // A table file that cannot be read is reported with its path.
    std::filesystem::remove(velocityTablePath(*st, false));
    click(d, kStandardTable);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Eingabefehler !");
    EXPECT_EQ(shown[0].text, "Die Datei kann nicht geöffnet werden : \n\n" + velocityTablePath(*st, false).string());
    EXPECT_EQ(text(d, kLength[0]), "50");
}

TEST_F(PipeDataDialog, UnreadableTableLeavesTheTableEmptyButKeepsTheSections) {
    sections(0);
    // With the individual table already chosen and its file gone, the reading fails while the
    // dialog opens, so the message comes without any click.
    st->paS.ucsteuer[kVelocityTable] = 1;
    std::filesystem::remove(velocityTablePath(*st, true));
    TKWRohrdatenDlg d(nullptr, *st, messages);
    d.show();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(text(d, tableCellControl({1, 7})), " ");
    clickCell(d, 1, 7);
    EXPECT_EQ(row(d, 0), "50|1200|Guss|100");
    // OK keeps the section as it was instead of storing empty fields.
    click(d, 1);
    EXPECT_FLOAT_EQ(st->paS.flaenge[0][0][0], 50.0f);
    EXPECT_FLOAT_EQ(st->paS.fvschall[0][0][0], 1200.0f);
}

}  // namespace
}  // namespace lc

namespace lc {
namespace {

namespace calc = pipe_velocity_ids;

class PipeVelocityCalculator : public PipeDataDialog {
protected:
    // The item is found by its data key, not by its caption. An unknown key gives index -1, which
    // leaves the box without a selection.
    static void chooseMaterial(QWidget& d, const char* key) {
        QComboBox* box = find<QComboBox>(d, calc::kMaterial);
        box->setCurrentIndex(box->findData(QString::fromUtf8(key)));
    }
    static bool takeEnabled(QWidget& d) { return find<QPushButton>(d, calc::kTake)->isEnabled(); }
};

// The PE 100 main of 110 x 10 mm and the steel DN 100 of 114.3 x 3.6 mm
// (README, "The sound velocity of a pipe"): 378 and 1284 m/s in water at
// 10 °C. The calculator fills the section that blinks, as a table click
// would, and moves on.
TEST_F(PipeVelocityCalculator, FillsTheSectionThatBlinks) {
    sections(1);
    TKWRohrdatenDlg d(nullptr, *st, messages);
    d.show();
    EXPECT_EQ(text(d, calc::kResult), "");
    EXPECT_FALSE(takeEnabled(d));
    chooseMaterial(d, "pe100");
    retype(d, calc::kOuterDiameter, "110");
    retype(d, calc::kWall, "10");
    EXPECT_EQ(text(d, calc::kResult), "= 378 m/sec  (340 - 411)");
    // Taking the result fills velocity, material and diameter of the row at once; the length of 50
    // is not the calculator's and stays.
    click(d, calc::kTake);
    EXPECT_EQ(row(d, 0), "50|378|PE|110");
    EXPECT_EQ(d.form().ucfolge, 1);
    // The second section's own fields: nothing typed there yet.
    EXPECT_EQ(text(d, calc::kOuterDiameter), "");
    EXPECT_FALSE(takeEnabled(d));

    chooseMaterial(d, "steel");
    retype(d, calc::kOuterDiameter, "114,3");  // a decimal comma is a point
    // Half of 114.3 is 57.15, so a wall of 60 is refused.
    retype(d, calc::kWall, "60");
    EXPECT_EQ(text(d, calc::kResult), "Die Wand muss dünner als der halbe Durchmesser sein");
    EXPECT_FALSE(takeEnabled(d));
    retype(d, calc::kWall, "3.6");
    retype(d, calc::kTemperature, "95");
    EXPECT_EQ(text(d, calc::kResult), "Wasser von 0 bis 90 °C");
    retype(d, calc::kTemperature, "10");
    click(d, calc::kTake);
    // The diameter of 114.3 is shown as 114. After the last of the two rows the next one is row 0
    // again.
    EXPECT_EQ(row(d, 1), "100|1284|Stahl|114");
    EXPECT_EQ(d.form().ucfolge, 0);

    click(d, 1);
    const TParameterStruct& pa = st->paS;
    EXPECT_FLOAT_EQ(pa.fvschall[0][1][0], 378.0f);
    EXPECT_EQ(int(pa.crohrmat[0][1][0]), 4);
    EXPECT_FLOAT_EQ(pa.frohrdn[0][1][0], 110.0f);
    EXPECT_FLOAT_EQ(pa.fvschall[1][1][0], 1284.0f);
    EXPECT_EQ(int(pa.crohrmat[1][1][0]), 1);

    // The inputs are kept for the next time, each with its section.
    TKWRohrdatenDlg again(nullptr, *st, messages);
    // A new dialog starts at the first section, so its controls show the PE inputs; those of the
    // second are read through calculatorFields().
    EXPECT_EQ(find<QComboBox>(again, calc::kMaterial)->currentData().toString(), "pe100");
    EXPECT_EQ(text(again, calc::kOuterDiameter), "110");
    EXPECT_EQ(again.calculatorFields()[1].material, "steel");
    EXPECT_EQ(again.calculatorFields()[1].wall, "3.6");
}

TEST_F(PipeVelocityCalculator, CancelKeepsTheStoredInputs) {
    sections(0);
    {
        TKWRohrdatenDlg d(nullptr, *st, messages);
        chooseMaterial(d, "pvc-u");
        retype(d, calc::kOuterDiameter, "110");
        retype(d, calc::kWall, "5.3");
        // OK puts the inputs into st, where they outlast this dialog.
        click(d, 1);
    }
    TKWRohrdatenDlg d(nullptr, *st, messages);
    // Changes this dialog's field only: after Cancel a third dialog must show 110, not 160.
    retype(d, calc::kOuterDiameter, "160");
    click(d, 2);
    TKWRohrdatenDlg after(nullptr, *st, messages);
    EXPECT_EQ(text(after, calc::kOuterDiameter), "110");
    EXPECT_EQ(find<QComboBox>(after, calc::kMaterial)->currentData().toString(), "pvc-u");
}

}  // namespace
}  // namespace lc
