// SPDX-License-Identifier: GPL-3.0-or-later
// One scan of the A/D board through the vendor library: started in the
// background, polled until the board reports its end, then stopped.
#pragma once

#include <cstdint>

#include "acq/cb_api.h"
#include "acq/board_link.h"

namespace lc {

struct ScanOutcome {
    int32_t code = -1;      // what the scan call returned (0 = started)
    bool finished = false;  // the board reported the end of the scan
    bool ok() const { return code == 0 && finished; }
};

// Milliseconds of a monotonic clock.
using MonotonicClock = int64_t (*)();
int64_t monotonicMs();

// Polls `getStatus` while `status` reads as running. Ends early, returning
// false, when the status call reports an error or `timeoutMs` has passed, so
// that a board that stopped answering cannot hang the program.
bool waitForScan(CbGetStatusFn getStatus, int16_t& status, int32_t& count, int32_t& index, int64_t timeoutMs,
                 MonotonicClock now = monotonicMs);

// Time allowed for a scan of `count` values over `channels` channels at `rate`
// values per second and channel: four times its length plus ten seconds.
int64_t scanTimeoutMs(int64_t count, int32_t channels, int32_t rate);

// Scans channels lowChan..highChan into st.ADValues. A count beyond the
// transfer buffer, or no bound library, is refused without a call.
ScanOutcome scanBoard(BoardLink& st, int32_t lowChan, int32_t highChan, int64_t count, int32_t& rate, int32_t range,
                      int32_t option);

// trunc(x) as an int32, limited to the int32 range (0 for NaN).
int32_t truncToInt32(double x);

}  // namespace lc
