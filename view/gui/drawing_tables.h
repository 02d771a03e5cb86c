// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pens and brushes: the pen and brush tables of view/colors.h
// made into Qt pens and brushes, the set the screen and the printer draw with.
#pragma once

#include "platform/gui/drawing_resources.h"

namespace lc::gui {

DrawingResources programDrawingResources();

}  // namespace lc::gui
