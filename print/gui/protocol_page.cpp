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

}  // namespace

void PrintSession::druckenmessprotokoll(gui::DeviceContext& dc, TachsenStruct& ta) {
    TParameterStruct& pa = st_.parameterStruct;
    TErgebnisStruct& er = st_.ergebnisStruct;
    const TMessprotokollStruct& mp = st_.MessprotokollStruct;
    const gui::TextSource texts = gui::textsOf(st_);
    std::vector<int32_t> columns(size_t(std::max(ta.ixpix, 0)) + 1);
    auto X = [&](float mm) { return pageX(ta, mm); };
    const int32_t h = fonts_.fnt5;
    using gui::FontId;
    dc.setTextColor(colorOf(kBlack));
    dc.setBkOpaque(false);
    auto bar = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
        dc.selectPen(Pen1Solschwarz);
        dc.selectBrush(Brushschwarz);
        dc.rectangle(l, t, r, b);
        dc.selectBrush(Brushweiss);
    };

    // Title.
    const int32_t y0 = int32_t(ta.fdpmy);
    dc.selectFont(FontId::KwPrnFNT5b);
    dc.textOut(X(12), y0, texts.line(text::kProtocol));
    dc.textOut(X(101), y0, texts.line(text::kProgramName));
    const int32_t y1 = y0 + h;
    bar(X(12), y1, X(190), y1 + 6);

    // Contractor, logo, client.
    dc.selectFont(FontId::KwPrnFNT5);
    dc.textOut(X(12), y1 + h, field(mp.cne1));
    dc.textOut(X(12), y1 + 2 * h, field(mp.cne2));
    dc.textOut(X(12), y1 + 3 * h, field(mp.cne3));
    bar(X(12), y1 + 4 * h + 4, int32_t(float(X(132)) - 4.0f * ta.fdpmx), y1 + 4 * h + 8);
    if (LoadBitmapFile(std::filesystem::path(st_.verzeichnis) / "cwlogo.bmp", cwbitmap) == 1) {
        if (const auto at = logoPlacement(logoBox(ta, h), cwbitmap.width(), cwbitmap.height()))
            drawstrebitmap(dc, cwbitmap, at->x, at->y, at->width, at->height);
    }
    dc.textOut(X(12), y1 + 5 * h, field(mp.cge1));
    dc.textOut(X(12), y1 + 6 * h, field(mp.cge2));
    dc.textOut(X(12), y1 + 7 * h, field(mp.cge3));
    bar(X(12), y1 + 8 * h + 4, X(190), y1 + 8 * h + 8);

    // Place, date, start time and the measurement's name.
    const bool unsaved = pa.ucsteuer[steuer::kSaveState] == steuer::kUnsaved;
    dc.textOut(X(12), y1 + 9 * h,
               field(mp.csta) + "     " + datumtoasci(st_.messdatum) + "     " + zeittoasci(st_.zeitstart) + " " +
                   texts.line(text::kClock) + "   " + texts.line(text::kMeasurementFile) + ": " +
                   (unsaved ? texts.line(text::kCurrentMeasurement, 160) : st_.FileName));

    // Measuring points of the two channels.
    int32_t y = y1 + 11 * h;
    dc.selectPen(Pen2Solschwarz);
    dc.selectBrush(Brushweiss);
    for (auto [l, r] : {std::pair{X(12), X(100)}, std::pair{X(100), X(190)}}) {
        dc.rectangle(l, y, r, y + h + 8);
        dc.rectangle(l, y + h + 8, r, y + h + 8 + 2 * h + 16);
    }
    dc.selectFont(FontId::KwPrnFNT5b);
    dc.textOut(X(13), y + 4, texts.line(text::kChannel1));
    dc.textOut(X(101), y + 4, texts.line(text::kChannel2));
    dc.selectFont(FontId::KwPrnFNT5);
    dc.textOut(X(13), y + h + 12, field(mp.cmp1));
    dc.textOut(X(101), y + h + 12, field(mp.cmp3));
    dc.textOut(X(13), y + 2 * h + 12, field(mp.cmp2));
    dc.textOut(X(101), y + 2 * h + 12, field(mp.cmp4));

    // Result line with the pipe diagram.
    y += 4 * h + 12;
    {
        ByteRestore layout(pa.ucsteuer[steuer::kNoiseLayout], steuer::kNoiseBothSmall);
        ergebnisprndarst(dc, st_, ta, pa, er, y);
    }
    dc.selectFont(FontId::KwPrnFNT5);
    dc.setTextColor(colorOf(kBlack));
    dc.setBkOpaque(false);

    // Pipe table.
    y += 5 * h;
    const int32_t n = steuer::sectionIndex(pa.ucsteuer);
    const int32_t k = steuer::kindIndex(pa.ucsteuer);
    const int32_t cols[5][2] = {{X(12), X(26)}, {X(26) + 2, X(67)}, {X(67), X(108)}, {X(108), X(149)}, {X(149), X(190)}};
    const int32_t heads[5] = {text::kNumberAbbreviation, text::kLengthHeading, text::kVelocityHeading,
                              text::kMaterialHeading, text::kDiameterHeading};
    dc.selectPen(Pen2Solschwarz);
    dc.selectBrush(Brushweiss);
    for (int c = 0; c < 5; ++c) {
        dc.rectangle(cols[c][0], y, cols[c][1], y + h + 8);
        dc.textOut(cols[c][0] + h, y + 4, texts.line(heads[c]));
    }
    const int32_t r0 = y + h + 10;
    for (int32_t s = 0; s <= n; ++s) {
        const int32_t top = r0 + s * (h + 8);
        const std::string cells[5] = {
            std::to_string(s + 1),
            zahltoasc(2, pa.flaenge[s][n][k]),
            zahltoasc(0, pa.fvschall[s][n][k]),
            texts.line(text::kFirstMaterialName + pa.crohrmat[s][n][k], 40),
            zahltoasc(0, pa.frohrdn[s][n][k]),
        };
        for (int c = 0; c < 5; ++c) {
            dc.rectangle(cols[c][0], top, cols[c][1], top + h + 8);
            dc.textOut(cols[c][0] + h, top + 4, cells[c]);
        }
    }

    // Filter band and number of averages.
    y = r0 + (n + 2) * h;
    dc.textOut(X(12), y,
               texts.line(text::kFilter) + "  " + zahltoasc(0, er.fugr[k][0]) + "  -  " + zahltoasc(0, er.fogr[k][0]) +
                   " " + texts.line(text::kHz) + "          " + texts.line(text::kAverages) +
                   std::to_string(pa.imitwertlauf));

    // The correlation curve between the two channel labels.
    y += 2 * h;
    const std::string channel = texts.line(text::kChannel);
    dc.textOut(X(13), y, channel + " 1");
    dc.textOut(X(175), y, channel + " 2");
    dc.selectFont(FontId::KwPrnFNT5b);
    dc.textOut(X(85), y, texts.line(text::kCorrelationFunction));
    y += h;
    TKurvenStruct& kkf = st_.KpkkfS;
    kkf.iyt = y;
    kkf.iyb = y + 6 * h;
    kustruct(1, 2, kkf);
    kkf.fnormfak = kkf.fmaxkurv > 0 ? float(kkf.iynul) / kkf.fmaxkurv : 0.0f;
    finifkt(kkf, st_.fkor, {}, columns);
    dc.rectangle(kkf.ixl, kkf.iyt, kkf.ixr, kkf.iyb);
    kurve(dc, kkf, columns);
    achsenkreuz(dc, kkf);
    {
        ByteRestore curve(pa.ucsteuer[steuer::kResultCurve], steuer::kCurveCorrelation);
        raster(dc, 0, kkf, pa, er, st_.fkor, texts);
        const float delay = float(kkf.icurs - int64_t(pa.uiberechsegd4)) * pa.fzeitinc;
        cursordarst(dc, texts, kkf.pecu, kkf.icursgr, delay, kkf);
    }
    dc.setTextColor(colorOf(kBlack));
    dc.setBkOpaque(false);

    // Comment, sketch box and signature.
    y += 7 * h;
    dc.selectFont(FontId::KwPrnFNT5);
    // The protocol dialog ends its lines with CR LF; the page breaks at LF.
    std::string comment = field(mp.cbem);
    std::erase(comment, '\r');
    const int32_t drawn = dc.drawTextWrapped(X(12), y, X(190), y + commentLines(mp) * h, comment);
    y += std::max(drawn, 0) + h;
    const int32_t boxBottom = pageY(ta, 265);
    dc.selectPen(Pen2Solschwarz);
    dc.selectBrush(Brushweiss);
    dc.rectangle(X(12), y, X(190), boxBottom);
    dc.selectFont(FontId::KwPrnFNT3b);
    dc.textOut(X(13), y + 4, texts.line(text::kSketch) + field(mp.cski));

    dc.selectFont(FontId::KwPrnFNT5);
    y = boxBottom + h;
    dc.textOut(X(13), y, texts.line(text::kSignature));
    dc.textOut(X(132), y, field(mp.cnam));
    dc.textOut(X(50), y + h / 2, std::string(60, '-'));

    dc.selectFont(FontId::KwPrnFNT3);
    // The operating company's line (a setting of the computer; empty: none).
    dc.textOut(X(13), boxBottom - fonts_.fnt3 - 2, operatingCompany());
    dc.setBkOpaque(true);
}

}  // namespace lc
