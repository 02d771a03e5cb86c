// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement protocol: contractor, client and logo, place and time,
// the measuring points, the result line, the pipe table, the filter line,
// the correlation curve, the comment, the sketch box and the signature.
#include <cstring>
#include <string>
#include <vector>

#include "records/steuer.h"
#include "records/text_ids.h"
#include "platform/gui/device_context.h"
#include "platform/protocol_settings.h"
#include "print/gui/print_session.h"
#include "view/colors.h"
#include "view/curve_layout.h"
#include "view/format.h"
#include "view/gui/bitmaps.h"
#include "view/gui/cursors.h"
#include "view/gui/plot.h"
#include "view/gui/result_panel.h"
#include "view/gui/ui_text.h"
#include "view/language_file.h"
#include "view/measurement_source_text.h"

namespace lc {

namespace {

// A text field of the protocol record, which a file may leave unterminated;
// old files hold Windows-1252 text.
template <std::size_t N>
std::string field(const char (&text)[N]) {
    const std::string s(text, strnlen(text, N));
    return isValidUtf8(s) ? s : windows1252ToUtf8(s);
}

// Restores an option byte when it leaves the scope.
class ByteRestore {
public:
    ByteRestore(uint8_t& byte, uint8_t value) : byte_(byte), saved_(byte) { byte_ = value; }
    ~ByteRestore() { byte_ = saved_; }
    ByteRestore(const ByteRestore&) = delete;
    ByteRestore& operator=(const ByteRestore&) = delete;

private:
    uint8_t& byte_;
    uint8_t saved_;
};

// What every step of the protocol page draws with.
struct ProtocolPage {
    gui::DeviceContext& dc;
    const TachsenStruct& ta;
    const gui::TextSource& texts;
    int32_t h;  // line height of the body font

    int32_t X(float mm) const { return pageX(ta, mm); }
    void bar(int32_t l, int32_t t, int32_t r, int32_t b) const {
        dc.selectPen(Pen1Solschwarz);
        dc.selectBrush(Brushschwarz);
        dc.rectangle(l, t, r, b);
        dc.selectBrush(Brushweiss);
    }
};

// The title with its bar; returns the top of the bar.
int32_t drawTitle(const ProtocolPage& p) {
    const int32_t y0 = int32_t(p.ta.fdpmy);
    p.dc.selectFont(gui::FontId::KwPrnFNT5b);
    p.dc.textOut(p.X(12), y0, p.texts.line(text::kProtocol));
    p.dc.textOut(p.X(101), y0, p.texts.line(text::kProgramName));
    const int32_t y1 = y0 + p.h;
    p.bar(p.X(12), y1, p.X(190), y1 + 6);
    return y1;
}

void drawContractor(const ProtocolPage& p, const TMessprotokollStruct& mp, int32_t y1) {
    const int32_t h = p.h;
    p.dc.selectFont(gui::FontId::KwPrnFNT5);
    p.dc.textOut(p.X(12), y1 + h, field(mp.cne1));
    p.dc.textOut(p.X(12), y1 + 2 * h, field(mp.cne2));
    p.dc.textOut(p.X(12), y1 + 3 * h, field(mp.cne3));
    p.bar(p.X(12), y1 + 4 * h + 4, int32_t(float(p.X(132)) - 4.0f * p.ta.fdpmx), y1 + 4 * h + 8);
}

// The logo of the program folder beside the contractor, when there is one.
void drawLogo(const ProtocolPage& p, const std::string& programFolder, QImage& logo) {
    if (LoadBitmapFile(std::filesystem::path(programFolder) / "cwlogo.bmp", logo) != 1) return;
    if (const auto at = logoPlacement(logoBox(p.ta, p.h), logo.width(), logo.height()))
        drawstrebitmap(p.dc, logo, at->x, at->y, at->width, at->height);
}

void drawClient(const ProtocolPage& p, const TMessprotokollStruct& mp, int32_t y1) {
    const int32_t h = p.h;
    p.dc.textOut(p.X(12), y1 + 5 * h, field(mp.cge1));
    p.dc.textOut(p.X(12), y1 + 6 * h, field(mp.cge2));
    p.dc.textOut(p.X(12), y1 + 7 * h, field(mp.cge3));
    p.bar(p.X(12), y1 + 8 * h + 4, p.X(190), y1 + 8 * h + 8);
}

// Place, date, start time, the measurement's file and its source.
void drawPlaceAndTime(const ProtocolPage& p, const MeasurementState& st, int32_t y1) {
    const TMessprotokollStruct& mp = st.MessprotokollStruct;
    const uint8_t source = st.parameterStruct.ucsteuer[steuer::kMeasurementSource];
    std::string line = field(mp.csta) + "     " + datumtoasci(st.messdatum) + "     " + zeittoasci(st.zeitstart) + " " +
                       p.texts.line(text::kClock) + "   " + p.texts.line(text::kMeasurementFile) + ": " +
                       protocolFileName(st.FileName, st.parameterStruct, p.texts);
    if (source != steuer::kSourceUnrecorded)
        line += "   " + p.texts.line(text::kMeasurementSource) + ": " + p.texts.line(measurementSourceText(source));
    p.dc.textOut(p.X(12), y1 + 9 * p.h, line);
}

// The measuring points of the two channels in two boxes each.
void drawMeasuringPoints(const ProtocolPage& p, const TMessprotokollStruct& mp, int32_t y) {
    const int32_t h = p.h;
    p.dc.selectPen(Pen2Solschwarz);
    p.dc.selectBrush(Brushweiss);
    for (auto [l, r] : {std::pair{p.X(12), p.X(100)}, std::pair{p.X(100), p.X(190)}}) {
        p.dc.rectangle(l, y, r, y + h + 8);
        p.dc.rectangle(l, y + h + 8, r, y + h + 8 + 2 * h + 16);
    }
    p.dc.selectFont(gui::FontId::KwPrnFNT5b);
    p.dc.textOut(p.X(13), y + 4, p.texts.line(text::kChannel1));
    p.dc.textOut(p.X(101), y + 4, p.texts.line(text::kChannel2));
    p.dc.selectFont(gui::FontId::KwPrnFNT5);
    p.dc.textOut(p.X(13), y + h + 12, field(mp.cmp1));
    p.dc.textOut(p.X(101), y + h + 12, field(mp.cmp3));
    p.dc.textOut(p.X(13), y + 2 * h + 12, field(mp.cmp2));
    p.dc.textOut(p.X(101), y + 2 * h + 12, field(mp.cmp4));
}

// The sections of the measurement in a table; returns the top of its rows.
int32_t drawPipeTable(const ProtocolPage& p, const TParameterStruct& pa, int32_t y) {
    const int32_t h = p.h;
    const int32_t n = steuer::sectionIndex(pa.ucsteuer);
    const int32_t k = steuer::kindIndex(pa.ucsteuer);
    const int32_t cols[5][2] = {
        {p.X(12), p.X(26)}, {p.X(26) + 2, p.X(67)}, {p.X(67), p.X(108)}, {p.X(108), p.X(149)}, {p.X(149), p.X(190)}};
    const int32_t heads[5] = {text::kNumberAbbreviation, text::kLengthHeading, text::kVelocityHeading,
                              text::kMaterialHeading, text::kDiameterHeading};
    p.dc.selectPen(Pen2Solschwarz);
    p.dc.selectBrush(Brushweiss);
    for (int c = 0; c < 5; ++c) {
        p.dc.rectangle(cols[c][0], y, cols[c][1], y + h + 8);
        p.dc.textOut(cols[c][0] + h, y + 4, p.texts.line(heads[c]));
    }
    const int32_t r0 = y + h + 10;
    for (int32_t s = 0; s <= n; ++s) {
        const int32_t top = r0 + s * (h + 8);
        const std::string cells[5] = {
            std::to_string(s + 1),
            zahltoasc(2, pa.flaenge[s][n][k]),
            zahltoasc(0, pa.fvschall[s][n][k]),
            p.texts.line(text::kFirstMaterialName + pa.crohrmat[s][n][k], 40),
            zahltoasc(0, pa.frohrdn[s][n][k]),
        };
        for (int c = 0; c < 5; ++c) {
            p.dc.rectangle(cols[c][0], top, cols[c][1], top + h + 8);
            p.dc.textOut(cols[c][0] + h, top + 4, cells[c]);
        }
    }
    return r0;
}

// The filter band of the kind in use and the number of averages.
void drawFilterLine(const ProtocolPage& p, const TParameterStruct& pa, const TErgebnisStruct& er, int32_t y) {
    const int32_t k = steuer::kindIndex(pa.ucsteuer);
    p.dc.textOut(p.X(12), y,
                 p.texts.line(text::kFilter) + "  " + zahltoasc(0, er.fugr[k][0]) + "  -  " +
                     zahltoasc(0, er.fogr[k][0]) + " " + p.texts.line(text::kHz) + "          " +
                     p.texts.line(text::kAverages) + std::to_string(pa.imitwertlauf));
}

// The correlation curve between the two channel labels, with its grid and
// cursor; returns the top of the curve.
int32_t drawCorrelationCurve(const ProtocolPage& p, DspState& st, TParameterStruct& pa, TErgebnisStruct& er,
                             int32_t y) {
    const int32_t h = p.h;
    std::vector<int32_t> columns(size_t(std::max(p.ta.ixpix, 0)) + 1);
    const std::string channel = p.texts.line(text::kChannel);
    p.dc.textOut(p.X(13), y, channel + " 1");
    p.dc.textOut(p.X(175), y, channel + " 2");
    p.dc.selectFont(gui::FontId::KwPrnFNT5b);
    p.dc.textOut(p.X(85), y, p.texts.line(text::kCorrelationFunction));
    y += h;
    TKurvenStruct& kkf = st.KpkkfS;
    kkf.iyt = y;
    kkf.iyb = y + 6 * h;
    kustruct(1, 2, kkf);
    kkf.fnormfak = kkf.fmaxkurv > 0 ? float(kkf.iynul) / kkf.fmaxkurv : 0.0f;
    finifkt(kkf, st.fkor, {}, columns);
    p.dc.rectangle(kkf.ixl, kkf.iyt, kkf.ixr, kkf.iyb);
    kurve(p.dc, kkf, columns);
    achsenkreuz(p.dc, kkf);
    {
        ByteRestore curve(pa.ucsteuer[steuer::kResultCurve], steuer::kCurveCorrelation);
        raster(p.dc, 0, kkf, pa, er, st.fkor, p.texts);
        const float delay = float(kkf.icurs - int64_t(pa.uiberechsegd4)) * pa.fzeitinc;
        cursordarst(p.dc, p.texts, kkf.pecu, kkf.icursgr, delay, kkf);
    }
    p.dc.setTextColor(colorOf(kBlack));
    p.dc.setBkOpaque(false);
    return y;
}

// The comment, the sketch box down to the foot of the page, the signature
// line and the imprint.
void drawCommentAndSignature(const ProtocolPage& p, const TMessprotokollStruct& mp, int32_t y, int32_t imprintHeight) {
    const int32_t h = p.h;
    p.dc.selectFont(gui::FontId::KwPrnFNT5);
    // The protocol dialog ends its lines with CR LF; the page breaks at LF.
    std::string comment = field(mp.cbem);
    std::erase(comment, '\r');
    const int32_t drawn = p.dc.drawTextWrapped(p.X(12), y, p.X(190), y + commentLines(mp) * h, comment);
    y += std::max(drawn, 0) + h;
    const int32_t boxBottom = pageY(p.ta, 265);
    p.dc.selectPen(Pen2Solschwarz);
    p.dc.selectBrush(Brushweiss);
    p.dc.rectangle(p.X(12), y, p.X(190), boxBottom);
    p.dc.selectFont(gui::FontId::KwPrnFNT3b);
    p.dc.textOut(p.X(13), y + 4, p.texts.line(text::kSketch) + field(mp.cski));

    p.dc.selectFont(gui::FontId::KwPrnFNT5);
    y = boxBottom + h;
    p.dc.textOut(p.X(13), y, p.texts.line(text::kSignature));
    p.dc.textOut(p.X(132), y, field(mp.cnam));
    p.dc.textOut(p.X(50), y + h / 2, std::string(60, '-'));

    p.dc.selectFont(gui::FontId::KwPrnFNT3);
    // The operating company's line (a setting of the computer; empty: none).
    p.dc.textOut(p.X(13), boxBottom - imprintHeight - 2, operatingCompany());
}

}  // namespace

void PrintSession::druckenmessprotokoll(gui::DeviceContext& dc, TachsenStruct& ta) {
    TParameterStruct& pa = st_.parameterStruct;
    TErgebnisStruct& er = st_.ergebnisStruct;
    const TMessprotokollStruct& mp = st_.MessprotokollStruct;
    const gui::TextSource texts = gui::textsOf(st_);
    const ProtocolPage page{dc, ta, texts, fonts_.fnt5};
    const int32_t h = page.h;
    dc.setTextColor(colorOf(kBlack));
    dc.setBkOpaque(false);

    const int32_t y1 = drawTitle(page);
    drawContractor(page, mp, y1);
    drawLogo(page, st_.verzeichnis, cwbitmap);
    drawClient(page, mp, y1);
    drawPlaceAndTime(page, st_, y1);
    int32_t y = y1 + 11 * h;
    drawMeasuringPoints(page, mp, y);

    // The result line with the pipe diagram.
    y += 4 * h + 12;
    {
        ByteRestore layout(pa.ucsteuer[steuer::kNoiseLayout], steuer::kNoiseBothSmall);
        ergebnisprndarst(dc, st_, ta, pa, er, y);
    }
    dc.selectFont(gui::FontId::KwPrnFNT5);
    dc.setTextColor(colorOf(kBlack));
    dc.setBkOpaque(false);

    const int32_t rows = drawPipeTable(page, pa, y + 5 * h);
    y = rows + (steuer::sectionIndex(pa.ucsteuer) + 2) * h;
    drawFilterLine(page, pa, er, y);
    y = drawCorrelationCurve(page, st_, pa, er, y + 2 * h);
    drawCommentAndSignature(page, mp, y + 7 * h, fonts_.fnt3);
    dc.setBkOpaque(true);
}

}  // namespace lc
