// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/process_start.h"

#include <QProcess>
#include <QStringList>

namespace lc::gui {

// Passes program and arguments to QProcess separately, converted from UTF-8, so a space or quote
// inside an argument needs no escaping.
bool startProgram(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList args;
    for (const std::string& a : arguments) args << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), args);
}

}  // namespace lc::gui
