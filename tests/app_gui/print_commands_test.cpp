// SPDX-License-Identifier: GPL-3.0-or-later
// The three print commands of the window: the printer dialog first, Cancel
// prints nothing, OK prints the job's pages on the chosen printer or file.
#include <gtest/gtest.h>

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstring>

#include "app/gui/commands.h"
#include "records/steuer.h"
#include "records/text_ids.h"
#include "print/page_layout.h"
#include "tests/app_gui/window_fixture.h"
#include "view/builtin_texts.h"

namespace lc {
namespace {

namespace fs = std::filesystem;

// The function given to setPrintDialog stands in for the dialog, and its false means Cancel. The
// job byte is already set by then, while the print state must keep its old value.
TEST(PrintCommands, CancelInThePrinterDialogPrintsNothing) {
    test::StartedWindow w;
    int asked = 0;
    w.window().setPrintDialog([&](QPrinter&, int) {
        ++asked;
        return false;
    });
    const TParameterStruct before = w.pa();
    w.window().command(CM_DRUCKENALLES);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w.pa().ucsteuer[steuer::kPrintJob], steuer::kPrintEverything);
    EXPECT_EQ(w.pa().ucsteuer[steuer::kPrintState], before.ucsteuer[steuer::kPrintState]) << "no job was set up";
    // The display timer has to be running after a cancelled command too, or the window's timed
    // display would stand still.
    EXPECT_TRUE(w.window().displayTimer().isActive());
}

TEST(PrintCommands, EachCommandPrintsItsJobIntoTheChosenFile) {
    struct Case {
        int command;
        uint8_t job;
        int pages;
    } cases[] = {{CM_DRUCKENAKTBILDSCH, steuer::kPrintScreen, 1},
                 {CM_DRUCKENMEPROT, steuer::kPrintProtocol, 1},
                 {CM_DRUCKENALLES, steuer::kPrintEverything, 3}};
    test::StartedWindow w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // One file per job, so a PDF from an earlier case can't satisfy the existence check.
        const fs::path pdf = w.folder() / ("job" + std::to_string(c.job) + ".pdf");
        int offered = 0;
        // Plays the user's part: it notes the page count offered, directs the printer to the file
        // and answers OK with true.
        w.window().setPrintDialog([&](QPrinter& printer, int pages) {
            offered = pages;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            return true;
        });
        // Taken anew for each case, since the window is shared and the previous job has already
        // changed the print bytes.
        TParameterStruct before = w.pa();
        w.window().command(c.command);
        EXPECT_EQ(offered, c.pages) << "the dialog knows the pages";
        ASSERT_TRUE(fs::exists(pdf));
        EXPECT_GT(fs::file_size(pdf), 1000u);
        // Only the print bytes changed.
        EXPECT_EQ(w.pa().ucsteuer[steuer::kPrintJob], c.job);
        EXPECT_EQ(w.pa().ucsteuer[steuer::kPrintState], 1);
        before.ucsteuer[steuer::kPrintJob] = c.job;
        before.ucsteuer[steuer::kPrintState] = 1;
        // The two expected print bytes were patched into the old copy, so comparing the whole
        // record byte by byte fails on a change to any other parameter.
        EXPECT_EQ(std::memcmp(&before, &w.pa(), sizeof before), 0);
    }
}

TEST(PrintCommands, QtsPrinterDialogComesFirstAndOffersAPdfFile) {
    test::StartedWindow w;
    const fs::path pdf = w.folder() / "dialog.pdf";
    QString title;
    w.window().modalDialogs().setPresenter([&](QDialog& d) {
        auto* dialog = qobject_cast<QPrintDialog*>(&d);
        // Any other dialog is rejected and leaves title empty, which fails the title check at the
        // end.
        if (!dialog) return int(QDialog::Rejected);
        title = dialog->windowTitle();
        EXPECT_EQ(dialog->maxPage(), 3);
        QPrinter* printer = dialog->printer();
        // The preset depends on the machine, so it is checked only where no printer is installed.
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat) << "no printer: a PDF file is preset";
            EXPECT_EQ(printer->outputFileName().toStdString(), (w.folder() / "Alles.pdf").string());
        }
        // Set whatever was preset, so that a machine with a printer also writes to the file and
        // puts nothing on paper.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(pdf.string()));
        return int(QDialog::Accepted);
    });
    w.window().command(CM_DRUCKENALLES);
    EXPECT_EQ(title, "Alles");
    EXPECT_TRUE(fs::exists(pdf));
}

TEST(PrintCommands, AFileThatCannotBeWrittenIsReported) {
    test::StartedWindow w;
    // The parent folder does not exist, so the file can't be created, although the dialog itself
    // is answered with OK.
    const fs::path pdf = w.folder() / "no-such-folder" / "report.pdf";
    w.window().setPrintDialog([&](QPrinter& printer, int) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    });
    // Counted first because starting the window may already have shown messages; the command must
    // add exactly one.
    const size_t before = w.shown().size();
    w.window().command(CM_DRUCKENMEPROT);
    ASSERT_EQ(w.shown().size(), before + 1);
    EXPECT_EQ(w.shown().back().text.rfind(builtinText(text::kNotPrinted), 0), 0u) << "a text a language file replaces";
    EXPECT_NE(w.shown().back().text.find(pdf.string()), std::string::npos);
    EXPECT_FALSE(fs::exists(pdf));
}

// The display of the correlation is off and its values are zeroed, so a nonzero value afterwards
// must come from the command. The dialog is cancelled, which shows that the computation doesn't
// depend on a page being printed, and the display choice must stay off.
TEST(PrintCommands, TheProtocolListsCorrelationResultsWhateverIsShown) {
    test::StartedWindow w;
    TParameterStruct& pa = w.pa();
    pa.ucsteuer[steuer::kShowCorrelation] = 0;
    std::fill(w.st().fkor.begin(), w.st().fkor.end(), 0.0f);
    w.window().setPrintDialog([](QPrinter&, int) { return false; });
    w.window().command(CM_DRUCKENMEPROT);
    EXPECT_EQ(pa.ucsteuer[steuer::kShowCorrelation], 0);
    EXPECT_NE(*std::max_element(w.st().fkor.begin(), w.st().fkor.end()), 0.0f) << "the correlation was computed";
}

}  // namespace
}  // namespace lc
