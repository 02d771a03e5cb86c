// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/gui/print_session.h"

#include <QPaintDevice>
#include <filesystem>

#include "records/steuer.h"
#include "records/text_ids.h"
#include "platform/gui/device_context.h"
#include "view/builtin_texts.h"
#include "view/colors.h"
#include "view/gui/drawing_tables.h"
#include "view/gui/ui_text.h"

namespace lc {

// The unsaved mark counts even when a name is set, and a saved measurement without a name gets the
// same text. Otherwise /data/a.dat is printed as a.dat.
std::string protocolFileName(const std::string& fileName, const TParameterStruct& pa, const gui::TextSource& texts) {
    if (pa.ucsteuer[steuer::kSaveState] == steuer::kUnsaved || fileName.empty())
        return texts.line(text::kCurrentMeasurement, 160);
    return std::filesystem::path(fileName).filename().string();
}

PrinterGeometry printerGeometry(const QPaintDevice& device) {
    // Device units and millimetres of the printable area, as a printer
    // context reports them.
    return {device.width(), device.height(), device.widthMM(), device.heightMM()};
}

// Keeps a reference to the state, which therefore has to outlive the session.
PrintSession::PrintSession(MeasurementState& st) : st_(st), res_(gui::programDrawingResources()) {
    res_.useHairlines();
}

// The order is fixed: printSetUp clears and refills the page record, the font heights follow from
// its dots per millimetre, and the text height is measured last with the font just selected. An
// itextheight written earlier would be lost to the reset in printerPageLayout.
int PrintSession::druckeninit(gui::DeviceContext& dc) {
    TachsenStruct& ta = st_.prnachsStruct;
    printSetUp(st_, printerGeometry(*dc.painter().device()), 0);
    fonts_ = printerFontHeights(ta);
    using gui::FontId;
    res_.setFont(FontId::KwPrnFNT10, gui::logicalFont("Arial", fonts_.fnt10, 400));
    res_.setFont(FontId::KwPrnFNT5, gui::logicalFont("Arial", fonts_.fnt5, 400));
    res_.setFont(FontId::KwPrnFNT5b, gui::logicalFont("Arial", fonts_.fnt5, 700));
    res_.setFont(FontId::KwPrnFNT3, gui::logicalFont("Arial", fonts_.fnt3, 400));
    res_.setFont(FontId::KwPrnFNT3b, gui::logicalFont("Arial", fonts_.fnt3, 700));
    // The context's own font writes the cursor labels; on paper it is the
    // 4.2 mm font.
    res_.setFont(FontId::KwSysFNT, res_.font(FontId::KwPrnFNT5));
    dc.selectFont(FontId::KwSysFNT);
    ta.itextheight = dc.fontHeight();
    return 0;
}

void PrintSession::druckenhilf(gui::DeviceContext& dc, int32_t page) {
    const TachsenStruct& ta = st_.prnachsStruct;
    const gui::TextSource texts = gui::textsOf(st_);
    const int32_t h = fonts_.fnt5;
    dc.selectFont(gui::FontId::KwPrnFNT5b);
    dc.setTextColor(colorOf(kBlack));
    dc.setBkOpaque(false);
    // The header starts one millimetre below the top, since fdpmy is the device units per
    // millimetre.
    int32_t y = int32_t(ta.fdpmy);
    dc.textOut(pageX(ta, 101), y, texts.line(text::kProgramName));
    y += h;
    dc.selectPen(Pen1Solschwarz);
    dc.selectBrush(Brushschwarz);
    dc.rectangle(pageX(ta, 12), y, pageX(ta, 190), y + 6);
    // Back to white, so that a later rectangle is not filled black by the bar's brush.
    dc.selectBrush(Brushweiss);
    y += h;
    dc.selectFont(gui::FontId::KwPrnFNT5);
    dc.textOut(pageX(ta, 12), y,
               texts.line(text::kMeasurementFile) + ": " + protocolFileName(st_.FileName, st_.parameterStruct, texts));
    if (page > 0 && pageCount_ > 0) {
        const std::string number = texts.line(text::kPage) + " " + std::to_string(page) + " / " +
                                   std::to_string(pageCount_);
        // Right-aligned at 190 mm, where the bar ends.
        dc.textOut(pageX(ta, 190) - dc.textExtent(number).width(), y, number);
    }
    dc.setBkOpaque(true);
}

// Leaves the page count and the font heights in place; they hold until setPageCount and
// druckeninit set them again.
void PrintSession::druckenend() {
    printEnd(st_);
    cwbitmap = QImage();
}

}  // namespace lc
