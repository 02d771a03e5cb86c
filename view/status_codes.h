// Status codes of the status line: what a run is doing while it runs. The
// run sends them, the status line turns them into texts.
#pragma once

namespace lc {

enum RunStatusCode : int {
    kStatusRunning = 32001,          // " Messung läuft!  " with the pass count
    kStatusStopping = 32002,         // " Die Messung wurde gestoppt. Bitte warten! "
    kStatusExtendedRun = 32003,      // second phase of the assistant's measurement
    kStatusDisturbancePause = 32005, // manual suppression: waits for Continue
    kStatusDisturbanceWait = 32006,  // automatic suppression: repeats the acquisition
};

}  // namespace lc
