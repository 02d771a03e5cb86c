// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/drawing_resources.h"

#include <algorithm>

namespace lc::gui {

// Looks up pens, brushes and fonts by number and hands out copies, so changing a returned object
// leaves the set as it was. Colours are unpacked with red in the lowest byte: 0x00FF8000 gives red
// 0, green 128 and blue 255.
QColor fromColorref(uint32_t c) { return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff)); }

// Multiplying before the integer division keeps the precision: a cell of 16 gives 14 pixels, one
// of 35 gives 31.
QFont logicalFont(const char* family, int cellHeight, int weight) {
    QFont f(QString::fromLatin1(family));
    // A cell height counts ascent and descent; Arial's em is 2048/2288 of it.
    f.setPixelSize(std::max(1, cellHeight * 2048 / 2288));
    f.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

DrawingResources::DrawingResources() {
    fonts_[int(FontId::KwSysFNT)] = logicalFont("Arial", 16, 700);
    fonts_[int(FontId::KwMessFNT)] = logicalFont("Arial", 14, 200);
    fonts_[int(FontId::KwErgebFNT)] = logicalFont("Arial", 35, 700);
    for (FontId id : {FontId::KwPrnFNT10, FontId::KwPrnFNT5, FontId::KwPrnFNT5b, FontId::KwPrnFNT3, FontId::KwPrnFNT3b})
        fonts_[int(id)] = logicalFont("Arial", 16, 400);
}

QPen DrawingResources::pen(uint32_t id) const {
    const auto it = pens_.find(id);
    // A default QPen would draw a solid black line, so the missing case names NoPen explicitly.
    return it != pens_.end() ? it->second : QPen(Qt::NoPen);
}

QBrush DrawingResources::brush(uint32_t id) const {
    const auto it = brushes_.find(id);
    return it != brushes_.end() ? it->second : QBrush(Qt::NoBrush);
}

QFont DrawingResources::font(FontId id) const { return fonts_[int(id)]; }

void DrawingResources::setFont(FontId id, const QFont& f) { fonts_[int(id)] = f; }

void DrawingResources::useHairlines() {
    // Only pens already in the set are changed; one added later keeps its width.
    for (auto& [handle, pen] : pens_)
        if (pen.width() <= 1) pen.setWidth(0);  // Qt draws width 0 as a hairline
}

}  // namespace lc::gui
