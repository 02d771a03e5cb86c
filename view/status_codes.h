// SPDX-License-Identifier: GPL-3.0-or-later
// Codes of the status line while a run or the frequency analysis is working;
// the status line turns each into its text.
#pragma once

namespace lc {

enum StatusCode : int {
    kStatusRunning = 32001,            // " Messung läuft!  " with the pass count
    kStatusStopping = 32002,           // " Die Messung wurde gestoppt. Bitte warten! "
    kStatusExtendedRun = 32003,        // second phase of the assistant's measurement
    kStatusFrequencyAnalysis = 32004,  // the automatic frequency analysis runs
    kStatusDisturbancePause = 32005,   // manual suppression: waits for Continue
    kStatusDisturbanceWait = 32006,    // automatic suppression: repeats the acquisition
    kStatusAnalysisBand = 32007,       // the band and curve the frequency analysis chose
};

}  // namespace lc
