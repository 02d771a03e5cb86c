// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/gui/drawing_tables.h"

#include "view/colors.h"

namespace lc::gui {

namespace {

QPen makePen(const PenSpec& spec) {
    QPen p{fromColorref(colorOf(spec.color))};
    p.setWidth(spec.width);
    p.setStyle(spec.dotted ? Qt::DotLine : Qt::SolidLine);
    p.setCapStyle(Qt::SquareCap);  // lines include their end point
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

}  // namespace

// Builds a new set from both tables, storing each pen and brush under the handle of its row. The
// brushes get Qt's default solid pattern, the pens the width and style of their row.
DrawingResources programDrawingResources() {
    DrawingResources res;
    for (const PenSpec& spec : penTable()) res.setPen(spec.handle, makePen(spec));
    for (const BrushSpec& spec : brushTable()) res.setBrush(spec.handle, QBrush(fromColorref(colorOf(spec.color))));
    return res;
}

}  // namespace lc::gui
