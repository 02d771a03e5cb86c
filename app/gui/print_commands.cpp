// SPDX-License-Identifier: GPL-3.0-or-later
// The three print commands: the print kind and the protocol's correlation
// results, the printer dialog, then the job on the chosen printer or file.
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "app/gui/main_window.h"
#include "records/steuer.h"
#include "records/text_ids.h"
#include "print/gui/print_jobs.h"
#include "print/page_layout.h"
#include "view/builtin_texts.h"

namespace lc {

namespace {}  // namespace

void TKWWindow::CMDruckenaktbildsch() { printCommand(steuer::kPrintScreen); }
void TKWWindow::CMDruckenalles() { printCommand(steuer::kPrintEverything); }
void TKWWindow::CMDruckenmeprot() { printCommand(steuer::kPrintProtocol); }

bool TKWWindow::showPrintDialog(QPrinter& printer, int pages, const QString& title) {
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(title);
    dialog.setMinMax(1, pages);
    // A job prints all its pages: the curve pages follow from one another.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return modal_.run(dialog) == QDialog::Accepted;
}

void TKWWindow::printCommand(uint8_t job) {
    modally([&] {
        preparePrintCommand(st_, job);
        PrintSession session(st_);
        const std::unique_ptr<PrintJob> printout = makePrintJob(job, session);
        const QString title = QString::fromUtf8(printout->title().c_str()).trimmed();

        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(title);
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            // No printer installed: the dialog offers the PDF file in the program folder.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(
                (std::filesystem::path(st_.verzeichnis) / (title.toStdString() + ".pdf")).string()));
        }
        const int pages = printout->pageCount();
        const bool accepted = printDialog_ ? printDialog_(printer, pages) : showPrintDialog(printer, pages, title);
        if (accepted && printJob(printer, *printout) < 0) {
            gui::MessageRequest failure;
            failure.caption = texts().line(text::kCaptionAttention);
            failure.text =
                texts().text(text::kNotPrinted) + " : \n\n" +
                (printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName()).toStdString();
            messages_.show(failure);
        }
    });
}

}  // namespace lc
