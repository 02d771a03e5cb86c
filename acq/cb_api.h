// SPDX-License-Identifier: GPL-3.0-or-later
// The A/D board vendor's data-acquisition interface as the program binds it:
// five plain C functions looked up by name in the vendor library. Board number
// is always 0; every function returns 0 on success, an error code otherwise.
#pragma once

#include <cstdint>

extern "C" {

// Starts a scan of channels lowChan..highChan (interleaved in that order) of
// `count` values into `memHandle`, at *rate values per second and channel.
using CbAInScanFn = int32_t (*)(int32_t board, int32_t lowChan, int32_t highChan, int32_t count, int32_t* rate,
                                int32_t range, void* memHandle, int32_t options);
// Reports the scan state: *status stays 1 while a background scan runs.
using CbGetStatusFn = int32_t (*)(int32_t board, int16_t* status, int32_t* curCount, int32_t* curIndex);
// Ends the background operation.
using CbStopBackgroundFn = int32_t (*)(int32_t board);
// Configures a digital port; direction 1 is output.
using CbDConfigPortFn = int32_t (*)(int32_t board, int32_t port, int32_t direction);
// Sets one digital output bit to 0 or 1.
using CbDBitOutFn = int32_t (*)(int32_t board, int32_t port, int32_t bit, uint16_t value);

}  // extern "C"

namespace lc {

// Scan options: the call returns at once and the scan runs in the background.
inline constexpr int32_t kCbBackground = 0x0001;
inline constexpr int16_t kCbRunning = 1;
inline constexpr int32_t kCbDigitalOut = 1;

// The five entry points of the vendor library; all null while none is bound.
struct CbEntryPoints {
    CbDConfigPortFn pcbDConfigPort = nullptr;
    CbDBitOutFn pcbDBitOut = nullptr;
    CbAInScanFn pcbAInScan = nullptr;
    CbGetStatusFn pcbGetStatus = nullptr;
    CbStopBackgroundFn pcbStopBackground = nullptr;

    bool complete() const { return pcbDConfigPort && pcbDBitOut && pcbAInScan && pcbGetStatus && pcbStopBackground; }
};

}  // namespace lc
