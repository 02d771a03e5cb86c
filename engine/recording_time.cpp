// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/recording_time.h"

#include <sys/stat.h>

#include <cmath>
#include <ctime>

#include "view/format.h"

namespace lc::engine {

// Derives a measurement's date, start and stop from a file's modification time and a length in
// seconds; a path that stat cannot read leaves the records unchanged.
void takeRecordingTime(ProgramRecords& records, const std::string& path, double seconds) {
    struct stat status {};
    if (path == "-" || ::stat(path.c_str(), &status) != 0) return;
    const std::time_t stop = status.st_mtime;
    // A length that is not finite counts as 0, so start and stop coincide; 89.6 s puts the start
    // 90 s earlier.
    const std::time_t start = stop - std::time_t(std::llround(std::isfinite(seconds) ? seconds : 0.0));
    std::tm local{};
    if (!::localtime_r(&start, &local)) return;
    getdate(records.messdatum, local);
    zeit(records.zeitstart, local);
    if (!::localtime_r(&stop, &local)) return;
    zeit(records.zeitstop, local);
}

}  // namespace lc::engine
