// SPDX-License-Identifier: GPL-3.0-or-later
// The pens and brushes of the curve records and level bars: which drawing
// object each curve and bar of the main window is drawn with.
#pragma once

#include "records/records.h"

namespace lc {

// Pens, brushes of every screen curve and bar; the cursor pens follow the
// curve the result is taken from (ucsteuer[steuer::kResultCurve] of parameterStruct).
void assignDrawingObjects(ProgramRecords& st);

// The curve the result follows gets the 2-pixel red cursor, the other one
// the dotted red cursor.
void resultCursorPens(ProgramRecords& st, uint8_t ucsteuer8);

}  // namespace lc
