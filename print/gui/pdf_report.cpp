// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/gui/pdf_report.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include "print/gui/print_jobs.h"
#include "print/page_layout.h"

namespace lc {

namespace {

// Runs a print command without a dialog, into memory as a PDF or onto an installed printer. Both
// ways set up their paint device and title, then share printMeasurement, which prepares the state,
// builds the job and prints it. Its page count decides between success and failure.
constexpr int kPdfResolution = 600;  // device units per inch of the PDF page

}  // namespace

int32_t printMeasurement(MeasurementState& st, uint8_t job, QPagedPaintDevice& device) {
    preparePrintCommand(st, job);
    PrintSession session(st);
    // The job keeps a reference to the session, so the session is declared first and destroyed
    // last.
    const std::unique_ptr<PrintJob> printout = makePrintJob(job, session);
    return printJob(device, *printout);
}

QByteArray pdfReport(MeasurementState& st, uint8_t job) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return {};
    int32_t pages = 0;
    {
        // The inner scope destroys the writer before the buffer is closed and the bytes are
        // returned, so nothing writes to them afterwards.
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("leakcorr"));
        // A4 less 5 mm all round: a printable area of 200 x 287 mm.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                         QPageLayout::Millimeter));
        writer.setTitle(QString::fromUtf8(printJobTitle(job, st).c_str()));
        pages = printMeasurement(st, job, writer);
    }
    buffer.close();
    // Both -1 (no painting possible) and 0 pages give an empty result, so a document without pages
    // is not handed out.
    return pages > 0 ? bytes : QByteArray();
}

PrinterOutcome printOnPrinter(MeasurementState& st, uint8_t job, const std::string& name) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    if (info.isNull()) return PrinterOutcome::kNoSuchPrinter;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QString::fromUtf8(printJobTitle(job, st).c_str()));
    return printMeasurement(st, job, printer) > 0 ? PrinterOutcome::kPrinted : PrinterOutcome::kNotPrinted;
}

}  // namespace lc
