// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/gui/print_jobs.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include "records/steuer.h"
#include "platform/gui/device_context.h"
#include "records/text_ids.h"
#include "view/gui/ui_text.h"

namespace lc {

// Feeds the pages of a print job to a paint device. printJob owns the painter and calls the job in
// a fixed order: page count, BeginPrinting, the pages, EndPrinting. The jobs leave the drawing to
// the PrintSession they share with the caller, and the curve jobs steer the loop through bdruwei,
// which HasPage reports.
int32_t TKWDruckenAktBildsch::pageCount() const {
    return printPageCount(steuer::kPrintScreen, DrAWnd.state().parameterStruct);
}

void TKWDruckenAktBildsch::BeginPrinting(gui::DeviceContext& dc) {
    // Without this HasPage would refuse page 1, since bdruwei starts as false.
    bdruwei = true;
    DrAWnd.druckeninit(dc);
    DrAWnd.setPageCount(pageCount());
}

void TKWDruckenAktBildsch::EndPrinting() { DrAWnd.druckenend(); }

void TKWDruckenAktBildsch::PrintPage(gui::DeviceContext& dc, int32_t page) {
    MeasurementState& st = DrAWnd.state();
    bdruwei = DrAWnd.drucken(dc, st.prnachsStruct, st.paprnS, page);
}

void TKWDruckenAlles::PrintPage(gui::DeviceContext& dc, int32_t page) {
    MeasurementState& st = DrAWnd.state();
    // The protocol page leaves bdruwei as BeginPrinting set it, so page 2 is always reached; the
    // result of page 2 then decides on page 3.
    if (page == 1)
        DrAWnd.druckenmessprotokoll(dc, st.prnachsStruct);
    else
        bdruwei = DrAWnd.drucken(dc, st.prnachsStruct, st.paprnS, page);
}

void TKWDruckenMessprotokoll::PrintPage(gui::DeviceContext& dc, int32_t) {
    // This job does not override BeginPrinting or EndPrinting, so its single page does the set-up
    // and the closing itself.
    DrAWnd.druckeninit(dc);
    DrAWnd.druckenmessprotokoll(dc, DrAWnd.state().prnachsStruct);
    DrAWnd.druckenend();
}

std::string printJobTitle(uint8_t job, const MeasurementState& st) {
    const gui::TextSource texts = gui::textsOf(st);
    switch (job) {
        case steuer::kPrintEverything: return texts.line(text::kJobEverything);
        case steuer::kPrintProtocol: return texts.line(text::kProtocol);
        default: return texts.line(text::kJobScreen);
    }
}

std::unique_ptr<PrintJob> makePrintJob(uint8_t job, PrintSession& session) {
    const std::string title = printJobTitle(job, session.state());
    switch (job) {
        case steuer::kPrintEverything: return std::make_unique<TKWDruckenAlles>(title, session);
        case steuer::kPrintProtocol: return std::make_unique<TKWDruckenMessprotokoll>(title, session);
        default: return std::make_unique<TKWDruckenAktBildsch>(title, session);
    }
}

int32_t printJob(QPagedPaintDevice& device, PrintJob& job, std::vector<gui::DrawnText>* log) {
    QPainter painter;
    if (!painter.begin(&device)) return -1;
    gui::DeviceContext dc(painter, job.session().resources());
    dc.setTextLog(log);
    const int32_t pages = job.pageCount();
    job.BeginPrinting(dc);
    int32_t page = 1;
    for (; page <= pages && job.HasPage(page); ++page) {
        // painter.begin has already opened the first page, so a new one is started only from page
        // 2 on.
        if (page > 1) device.newPage();
        job.PrintPage(dc, page);
    }
    job.EndPrinting();
    painter.end();
    // The loop leaves page one past the last page printed: a two-page job whose first page reports
    // no successor stops at page 2 and returns 1.
    return page - 1;
}

}  // namespace lc
