// SPDX-License-Identifier: GPL-3.0-or-later
// The vendor interface exported by the simulated board library. Only these
// five functions are visible; the board number must be 0.
#include <cstdint>

#include "tools/cbsim/sim_board.h"

// Exports five C functions that forward to the single simulated board. Each refuses a board number
// other than 0 before it touches the board, then returns the board's own code. The macro gives the
// names C linkage, so callers find them unmangled, and keeps them visible in a library built with
// hidden symbols.
#define CBSIM_EXPORT extern "C" __attribute__((visibility("default")))

// The range is ignored. memHandle must have room for count 16-bit values, which are all written
// before the call returns.
CBSIM_EXPORT int32_t cbAInScan(int32_t boardNum, int32_t lowChan, int32_t highChan, int32_t count, int32_t* rate,
                               int32_t /*range*/, void* memHandle, int32_t options) {
    if (boardNum != 0) return cbsim::kBadBoard;
    return cbsim::board().aInScan(lowChan, highChan, count, rate, memHandle, options);
}

CBSIM_EXPORT int32_t cbGetStatus(int32_t boardNum, int16_t* status, int32_t* curCount, int32_t* curIndex) {
    if (boardNum != 0) return cbsim::kBadBoard;
    return cbsim::board().getStatus(status, curCount, curIndex);
}

CBSIM_EXPORT int32_t cbStopBackground(int32_t boardNum) {
    if (boardNum != 0) return cbsim::kBadBoard;
    return cbsim::board().stopBackground();
}

CBSIM_EXPORT int32_t cbDConfigPort(int32_t boardNum, int32_t port, int32_t direction) {
    if (boardNum != 0) return cbsim::kBadBoard;
    return cbsim::board().dConfigPort(port, direction);
}

CBSIM_EXPORT int32_t cbDBitOut(int32_t boardNum, int32_t port, int32_t bit, uint16_t value) {
    if (boardNum != 0) return cbsim::kBadBoard;
    return cbsim::board().dBitOut(port, bit, value);
}
