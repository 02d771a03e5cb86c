// SPDX-License-Identifier: GPL-3.0-or-later
#include "acq/board_scan.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "acq/measurement_setup.h"

namespace lc {

int64_t monotonicMs() {
    using namespace std::chrono;
    // The steady clock ignores changes of the system time, so a deadline taken from it holds; only
    // differences between readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool waitForScan(CbGetStatusFn getStatus, int16_t& status, int32_t& count, int32_t& index, int64_t timeoutMs,
                 MonotonicClock now) {
    const int64_t deadline = now() + timeoutMs;
    while (status == kCbRunning) {
        if (getStatus(0, &status, &count, &index) != 0) return false;
        // Tested before the deadline, so a scan whose end is seen on a late poll still counts as
        // finished.
        if (status != kCbRunning) break;
        if (now() > deadline) return false;
    }
    return true;
}

int64_t scanTimeoutMs(int64_t count, int32_t channels, int32_t rate) {
    // count covers all channels together: 50000 values over 2 channels at 25000 Hz last 1 s, which
    // allows 14000 ms.
    const double seconds = double(count) / double(channels > 0 ? channels : 1) / double(rate > 0 ? rate : 1);
    return 10000 + int64_t(4000.0 * seconds);
}

ScanOutcome scanBoard(BoardLink& st, int32_t lowChan, int32_t highChan, int64_t count, int32_t& rate, int32_t range,
                      int32_t option) {
    ScanOutcome outcome;
    // waitForScan polls only while this reads as running; an idle status left from the last scan
    // would pass as finished at once.
    st.icurstatus = kCbRunning;
    st.lcurcount = 0;
    st.lcurindex = 0;
    if (!st.cb.complete() || count < 0 || count > int64_t(kADValuesCount)) return outcome;
    // The board check at start-up may come before the first set-up.
    if (st.ADValues.size() < kADValuesCount) st.ADValues.assign(kADValuesCount, 0);

    outcome.code = st.cb.pcbAInScan(0, lowChan, highChan, int32_t(count), &rate, range, st.ADValues.data(), option);
    // A scan that did not start has nothing to wait for.
    if (outcome.code == 0)
        outcome.finished = waitForScan(st.cb.pcbGetStatus, st.icurstatus, st.lcurcount, st.lcurindex,
                                       scanTimeoutMs(count, highChan - lowChan + 1, rate));
    // Also reached after a timeout or status error, when the scan may still be writing into
    // ADValues, which arrayloe later frees.
    st.cb.pcbStopBackground(0);
    return outcome;
}

int32_t truncToInt32(double x) {
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(x)) return 0;
    if (x >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (x <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(x);
}

}  // namespace lc
