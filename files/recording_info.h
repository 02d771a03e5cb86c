// SPDX-License-Identifier: GPL-3.0-or-later
// What a recording's header says without reading its samples: channels,
// rate, length and, in a Broadcast WAV's bext chunk, when it started.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lc {

// An instant in UTC: whole seconds since 1970 and the fraction of the next.
struct UtcInstant {
    std::int64_t seconds = 0;
    double fraction = 0;  // 0 <= fraction < 1
};

// b - a in seconds, without losing the fraction to the size of the seconds.
inline double secondsBetween(UtcInstant a, UtcInstant b) {
    return double(b.seconds - a.seconds) + (b.fraction - a.fraction);
}

// 2027-01-04T02:00:00.125Z (Z or +00:00; the fraction may be left out).
std::optional<UtcInstant> parseUtcInstant(const std::string& text);
std::string formatUtcInstant(UtcInstant t);

struct RecordingInfo {
    int channels = 0;
    double rateHz = 0;
    std::int64_t frames = 0;
    // From the bext chunk: the origination date at midnight plus the time
    // reference (samples since midnight), else the origination time. The
    // loggers' clocks run on UTC, so the bext times are taken as UTC.
    std::optional<UtcInstant> bextStart;
};

// False with `error` when the file cannot be read or is no recording.
bool readRecordingInfo(const std::string& path, RecordingInfo& info, std::string& error);

}  // namespace lc
