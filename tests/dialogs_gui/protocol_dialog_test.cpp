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
    // The date is built as year, day, month, while the dialog shows it as day, month, year.
    st->messdatum = date{2005, 14, 7};
    st->paS.ucsteuer[kSaveState] = kLoaded;
    // With the save state kLoaded the field shows the file name without its folders.
    st->FileName = (dir.path() / "Vantor" / "HA_14-07-2005_10-11-12.cor").string();
    TKWMessprotokollDlg d(nullptr, *st);
    EXPECT_EQ(text(d, protocol_ids::kContractor1), "Wasserwerk Nord");
    EXPECT_EQ(find<QPlainTextEdit>(d, protocol_ids::kComment)->toPlainText(), "Zeile 1\nZeile 2");
    EXPECT_EQ(text(d, protocol_ids::kDate), "    14. 7. 2005");
    EXPECT_EQ(text(d, protocol_ids::kFile), "  HA_14-07-2005_10-11-12.cor");
    // FileName is still set, so the save state alone decides that the text for the current
    // measurement appears.
    st->paS.ucsteuer[kSaveState] = kUnsaved;
    TKWMessprotokollDlg fresh(nullptr, *st);
    EXPECT_EQ(text(fresh, protocol_ids::kFile), "    Aktuelle Messung");
}

TEST_F(ProtocolDialog, FieldsRefuseMoreThanTheirLimit) {
    TKWMessprotokollDlg d(nullptr, *st);
    d.show();
    retype(d, protocol_ids::kPlace, QString(30, 'o'));
    retype(d, protocol_ids::kName, QString(30, 'n'));
    retype(d, protocol_ids::kSketchNumber, "12345");
    retype(d, protocol_ids::kChannel1Place, QString(45, 'k'));
    EXPECT_EQ(text(d, protocol_ids::kPlace).size(), 26);
    EXPECT_EQ(text(d, protocol_ids::kName).size(), 26);
    EXPECT_EQ(text(d, protocol_ids::kSketchNumber), "123");
    EXPECT_EQ(text(d, protocol_ids::kChannel1Place).size(), 40);
    auto* comment = find<QPlainTextEdit>(d, protocol_ids::kComment);
    QTest::keyClicks(comment, QString(1190, 'c'));
    // The 1190 characters before leave room for 9 of these 20, as the comment ends at 1199.
    QTest::keyClicks(comment, QString(20, 'd'));
    EXPECT_EQ(comment->toPlainText().size(), 1199);
    click(d, gui::kIdOk);
    // The record takes over the full 1199 characters, so OK cuts nothing further.
    EXPECT_EQ(std::strlen(st->MessprotokollStruct.cbem), 1199u);
    EXPECT_EQ(std::string(st->MessprotokollStruct.cski), "123");
}

TEST_F(ProtocolDialog, OkFillsAnEmptyPlaceAndCancelKeepsTheRecord) {
    std::strcpy(st->MessprotokollStruct.csta, "Hauptstraße");
    std::strcpy(st->MessprotokollStruct.cre1, "kept");
    // A copy of the whole record; after Cancel it is compared byte by byte, so a change in any
    // field would show.
    const TMessprotokollStruct before = st->MessprotokollStruct;
    {
        TKWMessprotokollDlg d(nullptr, *st);
        d.show();
        retype(d, protocol_ids::kPlace, "Anderswo");
        retype(d, protocol_ids::kClient1, "Stadtwerke");
        click(d, gui::kIdCancel);
        EXPECT_EQ(std::memcmp(&before, &st->MessprotokollStruct, sizeof before), 0);
    }
    TKWMessprotokollDlg d(nullptr, *st);
    d.show();
    // The new dialog starts from the record: the cancelled Anderswo is gone, and the ß shows that
    // the stored bytes are read as UTF-8.
    EXPECT_EQ(text(d, protocol_ids::kPlace), QString::fromUtf8("Hauptstraße"));
    retype(d, protocol_ids::kPlace, "");
    retype(d, protocol_ids::kClient1, "Stadtwerke");
    click(d, gui::kIdOk);
    // An emptied place is not stored as empty: OK puts Ort in its stead, while the untouched cre1
    // keeps its text.
    EXPECT_EQ(std::string(st->MessprotokollStruct.csta), "Ort");
    EXPECT_EQ(std::string(st->MessprotokollStruct.cge1), "Stadtwerke");
    EXPECT_EQ(std::string(st->MessprotokollStruct.cre1), "kept");
}

}  // namespace
}  // namespace lc
