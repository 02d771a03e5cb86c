// SPDX-License-Identifier: GPL-3.0-or-later
// The message box that ends a three-point measurement: the velocity and the
// corrected distances it found, and the question whether to take the
// velocity over.
#pragma once

#include <functional>
#include <string>

#include "records/records.h"
#include "view/texts.h"

namespace lc {

// The three-point outcome as the user sees it: caption and body texts and
// whether the box asks Yes/No (a velocity is offered) or only confirms.
struct ThreePointMessage {
    int captionId = 0;
    std::string body;
    bool askYesNo = false;
};
ThreePointMessage message3pkttext(const ProgramTexts& st, const TParameterStruct& pa, const TErgebnisStruct& er);

// Shows the three-point outcome through `show` (which returns true for Yes)
// and, on Yes, adopts the velocity for section 0. Does nothing unless
// pa.ucsteuer[steuer::kThreePointPhase] is 2 or 3.
using MessageShow = std::function<bool(const ThreePointMessage&)>;
void message3pktmes(const MessageShow& show, const ProgramTexts& st, TParameterStruct& pa, const TErgebnisStruct& er);

}  // namespace lc
