// The program's one set of pens, brushes and fonts. The records carry pen and
// brush handles (view/colors.h); this object turns them into Qt pens and
// brushes. The main window owns one instance for its whole life.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>

#include <map>

#include "app/records.h"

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
    DrawingResources();  // creates every pen and brush (pens)

    QPen pen(PenHandle id) const;        // an unknown number gives an empty pen
    QBrush brush(BrushHandle id) const;  // an unknown number gives no fill
    QFont font(FontId id) const;
    void setFont(FontId id, const QFont& f);
    // Pens one device unit wide are drawn as the thinnest line the output
    // shows (a hairline), so thin lines stay visible on a fine printer and
    // in a PDF viewer at any zoom.
    void useHairlines();

private:
    std::map<PenHandle, QPen> pens_;
    std::map<BrushHandle, QBrush> brushes_;
    QFont fonts_[8];
};

}  // namespace lc::gui
