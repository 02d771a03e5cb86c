// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol dialog's texts: the file shown, the date, the limits of the
// fields and the place that is never empty.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/program_state.h"
#include "dialogs/protocol.h"

namespace lc {
namespace {

TEST(Protocol, FileShownWithoutFolderAndCutWhenLong) {
    auto st = std::make_unique<ProgramState>();
    TParameterStruct& pa = st->paS;
    pa.ucsteuer[steuer::kSaveState] = steuer::kUnsaved;
    st->FileName = "/data/site.cor";
    EXPECT_EQ(protocolFileText(*st, *st, pa), "    Aktuelle Messung");

    pa.ucsteuer[steuer::kSaveState] = steuer::kLoaded;
    EXPECT_EQ(protocolFileText(*st, *st, pa), "  site.cor");
    st->FileName = "C:\\CW\\messung.cor";
    EXPECT_EQ(protocolFileText(*st, *st, pa), "  messung.cor");
    st->FileName = "nofolder.cor";
    EXPECT_EQ(protocolFileText(*st, *st, pa), "  nofolder.cor");

    const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789.cor";
    ASSERT_EQ(forty.size(), 40u);
    st->FileName = "/x/" + forty;
    EXPECT_EQ(protocolFileText(*st, *st, pa), "  " + forty.substr(0, 29) + "....");
    const std::string thirtyTwo = forty.substr(8);  // 2 + 32 = 34 characters stay whole
    st->FileName = "/x/" + thirtyTwo;
    EXPECT_EQ(protocolFileText(*st, *st, pa), "  " + thirtyTwo);
    // Umlauts count as one character each and are never cut in half.
    st->FileName = "/x/" + std::string(28, 'a') + "ääää.cor";
    EXPECT_EQ(protocolFileText(*st, *st, pa), "  " + std::string(28, 'a') + "ä....");
}

TEST(Protocol, DateWithFourBlanks) {
    date d{2005, 7, 3};
    EXPECT_EQ(protocolDateText(d), "    7. 3. 2005");
}

TEST(Protocol, StoreCutsToTheFieldsAndFillsAnEmptyPlace) {
    auto st = std::make_unique<ProgramState>();
    TMessprotokollStruct p;
    std::memset(&p, 'x', sizeof p);
    std::vector<std::string> texts(protocolFields().size());
    texts[0] = std::string(100, 'n');         // cne1, 80
    texts[12] = "12345";                      // cski, 3
    texts[11] = std::string(24, 'a') + "öü";  // cnam: 26 characters, 28 bytes
    storeProtocol(*st, st->paS, p, texts);
    EXPECT_EQ(std::string(p.cne1), std::string(80, 'n'));
    EXPECT_EQ(std::string(p.cski), "123");
    EXPECT_EQ(std::string(p.csta), "Ort");
    EXPECT_EQ(std::string(p.cne2), "");
    EXPECT_EQ(std::string(p.cnam), std::string(24, 'a') + "ö");  // the character that does not fit goes whole
    EXPECT_EQ(p.cre1[0], 'x');                                   // the fields not edited stay
    for (const ProtocolField& f : protocolFields()) EXPECT_EQ(protocolText(p, f).size() < f.size, true) << f.control;
}

}  // namespace
}  // namespace lc
