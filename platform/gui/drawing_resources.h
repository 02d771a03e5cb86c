// SPDX-License-Identifier: GPL-3.0-or-later
// A set of pens, brushes and fonts by number: the drawing code selects them by
// the 4-byte handles its records carry, and this object turns a handle into a
// Qt pen or brush. The program fills one set from its pen and brush tables
// (view/gui/drawing_tables.h); the main window owns it for its whole life.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>

#include <cstdint>
#include <map>

namespace lc::gui {

// A colour in the 0x00BBGGRR form of the colour table.
QColor fromColorref(uint32_t colorref);

// The fonts the drawing code selects by name.
enum class FontId { KwSysFNT, KwMessFNT, KwErgebFNT, KwPrnFNT10, KwPrnFNT5, KwPrnFNT5b, KwPrnFNT3, KwPrnFNT3b };

// A font requested by family with a cell height in pixels and a weight of
// 100..900, the way the drawing code names its fonts.
QFont logicalFont(const char* family, int cellHeight, int weight);

class DrawingResources {
public:
    DrawingResources();  // the fonts; no pen or brush yet

    void setPen(uint32_t id, const QPen& p) { pens_[id] = p; }
    void setBrush(uint32_t id, const QBrush& b) { brushes_[id] = b; }
    QPen pen(uint32_t id) const;      // an unknown number gives an empty pen
    QBrush brush(uint32_t id) const;  // an unknown number gives no fill
    QFont font(FontId id) const;
    void setFont(FontId id, const QFont& f);
    // Pens one device unit wide are drawn as the thinnest line the output
    // shows (a hairline), so thin lines stay visible on a fine printer and
    // in a PDF viewer at any zoom.
    void useHairlines();

private:
    std::map<uint32_t, QPen> pens_;
    std::map<uint32_t, QBrush> brushes_;
    QFont fonts_[8];
};

}  // namespace lc::gui
