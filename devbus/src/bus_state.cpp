// SPDX-License-Identifier: GPL-3.0-or-later
#include "devbus/src/bus_state.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace lc::bus {

BusState& state() {
    // Built on the first call, so it is ready whenever another function needs it.
    static BusState instance;
    return instance;
}

void logEntry(const char* format, ...) {
    BusState& s = state();
    if (s.nestedCall || !s.debugLog.isOpen()) return;
    char line[512];
    va_list args;
    va_start(args, format);
    // Longer entries are cut to 511 characters.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Passed as an argument, the finished line cannot have its percent signs read as formats.
    s.debugLog.print("%s", line);
}

unsigned long long pointerValue(const void* p) {
    return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace lc::bus
