// SPDX-License-Identifier: GPL-3.0-or-later
// The page operations of the print jobs on a printer's device context: the
// set-up of a job (page record, printer fonts, printer curves), a curve page
// with its header, the protocol page, and the end of a job. The session owns
// the drawing objects of the job; the device context draws with them.
#pragma once

#include <QImage>
#include <string>

#include "acq/measurement_state.h"
#include "platform/gui/drawing_resources.h"
#include "print/page_layout.h"

namespace lc {

namespace gui {
struct TextSource;
}

// The measurement's file as the printed pages name it: the file's name,
// without the folders of this computer, or "current measurement" before it
// is saved.
std::string protocolFileName(const std::string& fileName, const TParameterStruct& pa, const gui::TextSource& texts);
namespace gui {
class DeviceContext;
}

class PrintSession {
public:
    explicit PrintSession(MeasurementState& st);

    // The pens, brushes and fonts a job's device context draws with.
    const gui::DrawingResources& resources() const { return res_; }
    MeasurementState& state() { return st_; }

    // Page set-up from the geometry of the context's device; always 0.
    int druckeninit(gui::DeviceContext& dc);
    // Curve page `page` of the job; true when another curve page follows.
    bool drucken(gui::DeviceContext& dc, TachsenStruct& ta, TParameterStruct& pa, int32_t page);
    // Header of a curve page: title, bar, the measurement's name and, when
    // the job's page count is known, "Seite page / count".
    void druckenhilf(gui::DeviceContext& dc, int32_t page = 0);
    // The pages of the job now printing (0: not numbered).
    void setPageCount(int32_t pages) { pageCount_ = pages; }
    // The measurement protocol with the correlation curve.
    void druckenmessprotokoll(gui::DeviceContext& dc, TachsenStruct& ta);
    // End of a job: its mark, and the logo is released.
    void druckenend();

private:
    MeasurementState& st_;
    gui::DrawingResources res_;
    PrinterFontHeights fonts_;
    int32_t pageCount_ = 0;
    QImage cwbitmap;  // the logo of the program folder while a protocol is printed
};

// The geometry of a printer or PDF page as the device reports it.
PrinterGeometry printerGeometry(const QPaintDevice& device);

}  // namespace lc
