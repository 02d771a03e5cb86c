// The protocol dialog: its fields and their limits, the date and file shown,
// and what OK and Cancel leave in the protocol record.
#include <QPlainTextEdit>
#include <cstring>

#include "dialogs/gui/protocol_dialog.h"
#include "dialogs/protocol.h"
#include "tests/dialogs_gui/dialog_fixture.h"

namespace lc {
namespace {

using namespace steuer;
using ProtocolDialog = test::DialogTest;

TEST_F(ProtocolDialog, ShowsTheRecordTheDateAndTheFile) {
    std::strcpy(st->MessprotokollStruct.cne1, "Wasserwerk Nord");
    std::strcpy(st->MessprotokollStruct.cbem, "Zeile 1\nZeile 2");
    st->messdatum = date{2005, 14, 7};
    st->paS.ucsteuer[kSaveState] = kLoaded;
    st->FileName = (dir.path() / "Vantor" / "HA_14-07-2005_10-11-12.cor").string();
    TKWMessprotokollDlg d(nullptr, *st);
    EXPECT_EQ(text(d, 3004), "Wasserwerk Nord");
    EXPECT_EQ(find<QPlainTextEdit>(d, 3017)->toPlainText(), "Zeile 1\nZeile 2");
    EXPECT_EQ(text(d, 3002), "    14. 7. 2005");
    EXPECT_EQ(text(d, 3022), "  HA_14-07-2005_10-11-12.cor");
    st->paS.ucsteuer[kSaveState] = kUnsaved;
    TKWMessprotokollDlg fresh(nullptr, *st);
    EXPECT_EQ(text(fresh, 3022), "    Aktuelle Messung");
}

TEST_F(ProtocolDialog, FieldsRefuseMoreThanTheirLimit) {
    TKWMessprotokollDlg d(nullptr, *st);
    d.show();
    retype(d, 3001, QString(30, 'o'));
    retype(d, 3003, QString(30, 'n'));
    retype(d, 3014, "12345");
    retype(d, 3018, QString(45, 'k'));
    EXPECT_EQ(text(d, 3001).size(), 26);
    EXPECT_EQ(text(d, 3003).size(), 26);
    EXPECT_EQ(text(d, 3014), "123");
    EXPECT_EQ(text(d, 3018).size(), 40);
    auto* comment = find<QPlainTextEdit>(d, 3017);
    QTest::keyClicks(comment, QString(1190, 'c'));
    QTest::keyClicks(comment, QString(20, 'd'));
    EXPECT_EQ(comment->toPlainText().size(), 1199);
    click(d, 1);
    EXPECT_EQ(std::strlen(st->MessprotokollStruct.cbem), 1199u);
    EXPECT_EQ(std::string(st->MessprotokollStruct.cski), "123");
}

TEST_F(ProtocolDialog, OkFillsAnEmptyPlaceAndCancelKeepsTheRecord) {
    std::strcpy(st->MessprotokollStruct.csta, "Hauptstraße");
    std::strcpy(st->MessprotokollStruct.cre1, "kept");
    const TMessprotokollStruct before = st->MessprotokollStruct;
    {
        TKWMessprotokollDlg d(nullptr, *st);
        d.show();
        retype(d, 3001, "Anderswo");
        retype(d, 3009, "Stadtwerke");
        click(d, 2);
        EXPECT_EQ(std::memcmp(&before, &st->MessprotokollStruct, sizeof before), 0);
    }
    TKWMessprotokollDlg d(nullptr, *st);
    d.show();
    EXPECT_EQ(text(d, 3001), QString::fromUtf8("Hauptstraße"));
    retype(d, 3001, "");
    retype(d, 3009, "Stadtwerke");
    click(d, 1);
    EXPECT_EQ(std::string(st->MessprotokollStruct.csta), "Ort");
    EXPECT_EQ(std::string(st->MessprotokollStruct.cge1), "Stadtwerke");
    EXPECT_EQ(std::string(st->MessprotokollStruct.cre1), "kept");
}

}  // namespace
}  // namespace lc
