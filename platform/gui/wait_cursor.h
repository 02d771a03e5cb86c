// SPDX-License-Identifier: GPL-3.0-or-later
// The wait cursor while the program reads or writes a file: set for the
// scope, back to the previous cursor when it ends (also on an early return).
#pragma once

#include <QGuiApplication>

namespace lc::gui {

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace lc::gui
