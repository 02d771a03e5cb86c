// SPDX-License-Identifier: GPL-3.0-or-later
// The velocity-table dialog: the window of the individual table, its
// switches between the halves and saving cwsvelin.dat.
#include <QRadioButton>

#include "dialogs/gui/velocity_table_dialog.h"
#include "tests/dialogs_gui/dialog_fixture.h"

namespace lc {
namespace {

using namespace steuer;
using VelocityTableDialog = test::DialogTest;

TEST_F(VelocityTableDialog, MissingIndividualTableShowsTheStandardValues) {
    std::filesystem::remove(velocityTablePath(*st, true));
    st->paS.ucsteuer[kTableQuarter] = 0;
    TKWTabelleDlg d(nullptr, *st, messages);
    d.show();
    EXPECT_EQ(text(d, tableEditControl(1, 7)), " 1260");  // Stahl DN 100
    EXPECT_EQ(text(d, tableStandardControl(1, 7)), " 1260");
    EXPECT_EQ(text(d, tableEditControl(0, 0)), " ");  // Guss has no DN 20
    EXPECT_EQ(text(d, table_ids::kFirstMaterialName), "Guss");
    EXPECT_EQ(text(d, table_ids::kFirstDiameterHeading + 11), "250");
    EXPECT_TRUE(shown.empty());
}

TEST_F(VelocityTableDialog, EditsOfBothHalvesAreSavedTogether) {
    st->paS.ucsteuer[kTableQuarter] = 0;
    TKWTabelleDlg d(nullptr, *st, messages);
    d.show();
    retype(d, tableEditControl(1, 7), "999");  // Stahl DN 100
    retype(d, tableEditControl(0, 3), "");     // Guss DN 40: no value any more
    click(d, table_ids::kOtherDiameters);
    EXPECT_EQ(st->paS.ucsteuer[kTableQuarter], 1);
    EXPECT_TRUE(find<QRadioButton>(d, table_ids::kOtherDiameters)->isChecked());
    EXPECT_EQ(text(d, table_ids::kFirstDiameterHeading), "100");
    EXPECT_EQ(text(d, tableEditControl(1, 0)), " 999");  // the overlap shows what was typed
    EXPECT_EQ(text(d, tableStandardControl(1, 0)), " 1260");
    retype(d, tableEditControl(0, 11), "1777");  // Guss DN 1000
    click(d, table_ids::kOtherMaterials);
    EXPECT_EQ(st->paS.ucsteuer[kTableQuarter], 3);
    EXPECT_EQ(text(d, table_ids::kFirstMaterialName), "PE");
    retype(d, tableEditControl(4, 11), "50");  // User DN 1000: limited to 150
    click(d, table_ids::kOtherDiameters);
    EXPECT_EQ(st->paS.ucsteuer[kTableQuarter], 2);
    click(d, 1);
    EXPECT_EQ(d.result(), QDialog::Accepted);

    // The saved file holds every edit; reading it gives the value ranges anew.
    auto check = std::make_unique<ProgramState>();
    check->verzeichnis = st->verzeichnis;
    ASSERT_EQ(ladspeichvschall(*check, 0, 1, velocityTablePath(*check, true)), kVschallOk);
    EXPECT_EQ(check->ivmatind[1][7], 999);
    EXPECT_EQ(check->ivmatind[0][3], 0);
    EXPECT_EQ(check->ivmatind[0][18], 1777);
    EXPECT_EQ(check->ivmatind[8][18], 150);
    // Empty lines before the last value: DN 20..40 and DN 600..900.
    EXPECT_EQ(check->ivmatind[0][kFirstValueEntry], 7);
    EXPECT_EQ(check->ivmatind[7][17], kBuiltinVelocityTable[7][17]);
}

TEST_F(VelocityTableDialog, TheSwitchUsedLastIsTheOnlyOneChecked) {
    st->paS.ucsteuer[kTableQuarter] = 0;
    TKWTabelleDlg d(nullptr, *st, messages);
    d.show();
    auto checked = [&] {
        return std::pair(find<QRadioButton>(d, table_ids::kOtherDiameters)->isChecked(),
                         find<QRadioButton>(d, table_ids::kOtherMaterials)->isChecked());
    };
    EXPECT_EQ(checked(), std::pair(false, false));
    // Through all four quarters and back: one switch checked at a time.
    const std::pair<int, uint8_t> steps[] = {{table_ids::kOtherDiameters, 1}, {table_ids::kOtherMaterials, 3},
                                             {table_ids::kOtherDiameters, 2}, {table_ids::kOtherDiameters, 3},
                                             {table_ids::kOtherMaterials, 1}, {table_ids::kOtherDiameters, 0}};
    for (const auto& [id, quarter] : steps) {
        click(d, id);
        EXPECT_EQ(+st->paS.ucsteuer[kTableQuarter], +quarter);
        EXPECT_EQ(checked(), std::pair(id == table_ids::kOtherDiameters, id == table_ids::kOtherMaterials)) << +quarter;
    }
}

TEST_F(VelocityTableDialog, CancelWritesNothing) {
    const std::string before = test::readAll(velocityTablePath(*st, true));
    TKWTabelleDlg d(nullptr, *st, messages);
    d.show();
    retype(d, tableEditControl(2, 5), "1999");
    click(d, table_ids::kOtherMaterials);
    click(d, 2);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(test::readAll(velocityTablePath(*st, true)), before);
}

}  // namespace
}  // namespace lc
