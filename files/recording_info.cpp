// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/recording_info.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/regular_file.h"

namespace lc {
namespace {

// Converts between UTC text, calendar fields and seconds since 1970, and reads a sound file's
// header for its size and start time. Text and bext fields alike pass through the range checks of
// secondsOf, so an impossible date such as 30 February gives no instant at all. Everything works
// on plain values and shares no state; the sound file is open only within readRecordingInfo.
std::optional<std::int64_t> daysSince1970(int year, int month, int day) {
    using namespace std::chrono;
    const year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                              std::chrono::day(unsigned(day))};
    if (!date.ok()) return std::nullopt;
    return sys_days(date).time_since_epoch().count();
}

// Second 60 is refused, so a leap second gives no instant.
std::optional<std::int64_t> secondsOf(int year, int month, int day, int hour, int minute, int second) {
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const std::optional<std::int64_t> days = daysSince1970(year, month, day);
    if (!days) return std::nullopt;
    return *days * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace

std::optional<UtcInstant> parseUtcInstant(const std::string& text) {
    // YYYY-MM-DDTHH:MM:SS, then an optional fraction, then the zone.
    auto digits = [&](std::size_t at, std::size_t count) {
        // -1 marks a missing or non-digit character; no real field is negative, so the caller can
        // test for it.
        if (at + count > text.size()) return -1;
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // 20 characters is the shortest form, 19 for date and time plus Z. The length is tested first
    // because the fixed positions, and text[19] below, rely on it.
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const int fields[6] = {digits(0, 4), digits(5, 2), digits(8, 2), digits(11, 2), digits(14, 2), digits(17, 2)};
    for (int f : fields)
        if (f < 0) return std::nullopt;
    std::size_t at = 19;
    double fraction = 0;
    if (text[at] == '.') {
        double scale = 0.1;
        const std::size_t first = ++at;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10) fraction += (text[at] - '0') * scale;
        if (at == first) return std::nullopt;
    }
    // With no zone this is an empty string and is refused, so local time is not mistaken for UTC.
    const std::string zone = text.substr(at);
    if (zone != "Z" && zone != "+00:00") return std::nullopt;
    const std::optional<std::int64_t> seconds = secondsOf(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
    if (!seconds) return std::nullopt;
    // A long run of nines can add up to 1.0 in floating point; the cap keeps the fraction below 1.
    return UtcInstant{*seconds, std::min(fraction, 1.0 - 1e-12)};
}

std::string formatUtcInstant(UtcInstant t) {
    using namespace std::chrono;
    // Rounds down before 1970 too: -1 gives (-1 - 86399) / 86400 = day -1, leaving 86399 seconds
    // in that day, 23:59:59.
    const sys_days days{std::chrono::days(t.seconds >= 0 ? t.seconds / 86400 : (t.seconds - 86399) / 86400)};
    const year_month_day date(days);
    const std::int64_t inDay = t.seconds - days.time_since_epoch().count() * 86400;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%09.6fZ", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()), int(inDay / 3600), int(inDay / 60 % 60), double(inDay % 60) + t.fraction);
    return text;
}

bool readRecordingInfo(const std::string& path, RecordingInfo& info, std::string& error) {
    info = RecordingInfo{};
    const int fd = openRegularFile(path);
    if (fd < 0) {
        error = "cannot read " + path + ": " + (errno == EINVAL ? "not a regular file" : std::strerror(errno));
        return false;
    }
    SF_INFO sf{};
    // SF_TRUE hands the descriptor over, so sf_close closes it as well.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &sf, SF_TRUE);
    if (!file) {
        error = path + " is not a recording: " + sf_strerror(nullptr);
        return false;
    }
    info.channels = sf.channels;
    info.rateHz = sf.samplerate;
    info.frames = sf.frames;
    SF_BROADCAST_INFO bext{};
    if (sf_command(file, SFC_GET_BROADCAST_INFO, &bext, sizeof bext) == SF_TRUE) {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        // A bext field may fill its whole array without a terminating zero, hence the bounded
        // length.
        const std::string date(bext.origination_date, strnlen(bext.origination_date, sizeof bext.origination_date));
        const std::string time(bext.origination_time, strnlen(bext.origination_time, sizeof bext.origination_time));
        const std::uint64_t reference = (std::uint64_t(bext.time_reference_high) << 32) | bext.time_reference_low;
        // The separators are matched but not counted, so 3 means year, month and day were all
        // read. The rate is checked because it divides below.
        if (std::sscanf(date.c_str(), "%4d%*1[-:/.]%2d%*1[-:/.]%2d", &y, &mo, &d) == 3 && sf.samplerate > 0) {
            if (reference > 0) {
                if (std::optional<std::int64_t> midnight = secondsOf(y, mo, d, 0, 0, 0)) {
                    // Integer division keeps the full count exact: 345606000 samples at 48000 Hz
                    // are 7200 s and 6000 left over, a fraction of 0.125.
                    const auto whole = std::int64_t(reference / std::uint64_t(sf.samplerate));
                    const auto rest = reference % std::uint64_t(sf.samplerate);
                    info.bextStart = UtcInstant{*midnight + whole, double(rest) / sf.samplerate};
                }
            } else if (std::sscanf(time.c_str(), "%2d%*1[-:.]%2d%*1[-:.]%2d", &h, &mi, &s) == 3) {
                // Unusable times leave bextStart empty; the recording still counts as read.
                if (std::optional<std::int64_t> at = secondsOf(y, mo, d, h, mi, s)) info.bextStart = UtcInstant{*at, 0};
            }
        }
    }
    sf_close(file);
    return true;
}

}  // namespace lc
