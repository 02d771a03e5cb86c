// SPDX-License-Identifier: GPL-3.0-or-later
// Millisecond timing of the frame exchange on the monotonic clock.
#pragma once

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace lc::bus {

#ifdef LEAKCORR_BUS_VIRTUAL_CLOCK
// A build of the exchange on a clock of its own (the fuzz harness over a
// line in memory): it keeps the time, and a wait only moves it on.
std::uint32_t tickMs();
void waitMs(unsigned ms);
#else
// Milliseconds of the monotonic clock; only differences are meaningful.
inline std::uint32_t tickMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint32_t>(std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u);
}

inline void waitMs(unsigned ms) {
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}
#endif

// Elapsed ms between two ticks, modulo 65536 as the exchange counts it.
inline std::uint32_t elapsedMs(std::uint32_t start, std::uint32_t now) { return (now - start) & 0xFFFFu; }

}  // namespace lc::bus
