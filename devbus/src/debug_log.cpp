// SPDX-License-Identifier: GPL-3.0-or-later
#include "devbus/src/debug_log.h"

#include <cstdarg>
#include <ctime>

namespace lc::bus {

bool DebugLog::open() {
    if (file_) return true;
    std::FILE* f = std::fopen("DEBUG_DLL.TXT", "w");
    if (!f) return false;
    file_ = f;
    fileNumber_ = ::fileno(f);
    std::time_t now = std::time(nullptr);
    char when[64] = "";
    // ctime's form: weekday, month, day, time, year and a line feed.
    if (!::ctime_r(&now, when)) when[0] = '\0';
    std::fprintf(file_, "Debug print from 'DRV_BUS.DLL'\n%s\n", when);
    std::fflush(file_);
    return true;
}

void DebugLog::close() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
}

void DebugLog::print(const char* format, ...) {
    if (!file_) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file_, format, args);
    va_end(args);
    // Flushed at once: the log must survive a crash of the caller.
    std::fflush(file_);
}

}  // namespace lc::bus
