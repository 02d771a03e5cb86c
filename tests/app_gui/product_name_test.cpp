// SPDX-License-Identifier: GPL-3.0-or-later
// The program calls itself leakcorr: no text the user sees, no printed page
// and no manual carries another product's or maker's name.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QDialog>
#include <QLabel>
#include <QPdfWriter>
#include <algorithm>
#include <cctype>

#include "app/gui/commands.h"
#include "print/gui/print_jobs.h"
#include "records/steuer.h"
#include "tests/support/temp_dir.h"
#include "view/builtin_texts.h"
#include "window_fixture.h"

namespace lc {
namespace {

// Names that must not appear, in lower case.
const char* const kForeignNames[] = {"zezedazivo", "avavavuvuva", "dravind"};

// Works on its own lower-case copy, so the names sought must be in lower case too. It returns the
// name found instead of a bool, so a failed comparison with the empty string prints which name it
// was.
std::string foreignNameIn(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which the
    // bytes of umlauts can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* name : kForeignNames)
        if (text.find(name) != std::string::npos) return name;
    return "";
}

TEST(ProductName, NoTextManualOrLanguageFileNamesAnotherProduct) {
    for (const BuiltinText& t : builtinTexts()) EXPECT_EQ(foreignNameIn(t.text), "") << t.id;
    for (int32_t id = 4001; id < 4100; ++id) {
        // Ids from 4001 to 4099 are tried one by one; those without a built-in text give null and
        // are skipped.
        if (const char* t = builtinText(id)) {
            EXPECT_EQ(foreignNameIn(t), "") << id;
        }
    }
    for (const char* file : {LEAKCORR_ENGLISH_LAN, LEAKCORR_GERMAN_LAN, LEAKCORR_MANUAL_DE, LEAKCORR_MANUAL_EN})
        EXPECT_EQ(foreignNameIn(test::readAll(file)), "") << file;
}

TEST(ProductName, WindowDialogsInfoAndPrintedPagesSayLeakcorr) {
    test::StartedWindow w;
    EXPECT_EQ(w.frame().windowTitle().toStdString(), "leakcorr");
    // Every dialog: its title and every label and button.
    for (const DialogEntry& d : dialogEntries()) {
        // Refreshes the working copy before each dialog is made, so nothing an earlier one left in
        // paS carries over.
        w.st().paS = w.pa();
        const std::unique_ptr<QDialog> dialog = d.make(w.window());
        EXPECT_EQ(foreignNameIn(dialog->windowTitle().toStdString()), "") << d.id;
        for (const QLabel* l : dialog->findChildren<QLabel*>())
            EXPECT_EQ(foreignNameIn(l->text().toStdString()), "") << d.id;
        for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            EXPECT_EQ(foreignNameIn(b->text().toStdString()), "") << d.id;
    }
    // Info.
    w.shown().clear();
    w.window().command(CM_HIINFO);
    ASSERT_EQ(w.shown().size(), 1u);
    EXPECT_EQ(w.shown()[0].caption, "leakcorr");
    EXPECT_EQ(foreignNameIn(w.shown()[0].text), "");
    // Every printed page of the three jobs.
    for (uint8_t job : {steuer::kPrintScreen, steuer::kPrintEverything, steuer::kPrintProtocol}) {
        SCOPED_TRACE(int(job));
        QByteArray bytes;
        // The pages go to memory. The order of declaration matters: the writer is destroyed before
        // the buffer, and the buffer before its bytes.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        PrintSession session(w.st());
        const std::unique_ptr<PrintJob> printout = makePrintJob(job, session);
        std::vector<gui::DrawnText> texts;
        // At least one page is required, and the texts are collected as they are drawn, which
        // spares the test from reading them back out of the PDF.
        ASSERT_GT(printJob(writer, *printout, &texts), 0);
        const bool titled = std::any_of(texts.begin(), texts.end(), [](const auto& t) { return t.text == "leakcorr"; });
        EXPECT_TRUE(titled);
        for (const gui::DrawnText& t : texts) EXPECT_EQ(foreignNameIn(t.text), "") << t.text;
    }
}

}  // namespace
}  // namespace lc
