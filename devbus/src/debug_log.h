// SPDX-License-Identifier: GPL-3.0-or-later
// The debug log DEBUG_DLL.TXT in the current directory: function entries and
// the timing and trace of every exchange, for support engineers.
#pragma once

#include <cstdio>

namespace lc::bus {

class DebugLog {
public:
    ~DebugLog() { close(); }

    // Creates (or empties) the file and writes its header; false when it
    // cannot be created.
    bool open();
    void close();
    bool isOpen() const { return file_ != nullptr; }
    // A number identifying the log file, 0 before a log was first opened.
    int fileNumber() const { return fileNumber_; }
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    std::FILE* file_ = nullptr;
    int fileNumber_ = 0;
};

}  // namespace lc::bus
