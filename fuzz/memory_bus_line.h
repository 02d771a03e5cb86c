// SPDX-License-Identifier: GPL-3.0-or-later
// The bus library's serial port and clock for the fuzz harness: a line in
// memory whose far end answers from a script the moment a request is
// written, and a clock that only a wait moves on. No terminal, no real
// millisecond passes, so an input takes microseconds.
#pragma once

#include "tests/support/bus_reply_script.h"

namespace lc::fuzz {

// The script the line's far end answers from.
test::BusReplyScript& busReplies();

}  // namespace lc::fuzz
