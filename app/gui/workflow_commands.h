// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs of the guided workflows, made on the window on its copy paS:
// the three-point dialogs, the sound-velocity explanation and the assistant.
// The commands themselves are members of the window (app/gui/main_window.h).
#pragma once

#include <memory>

class QDialog;

namespace lc {

class TKWWindow;

std::unique_ptr<QDialog> makeThreePointChannelDialog(TKWWindow& w);
std::unique_ptr<QDialog> makeThreePointNewLengthDialog(TKWWindow& w);
std::unique_ptr<QDialog> makeThreePointVelocityDialog(TKWWindow& w);
std::unique_ptr<QDialog> makeThreePointLengthDialog(TKWWindow& w);
std::unique_ptr<QDialog> makeSoundVelocityDialog(TKWWindow& w);
std::unique_ptr<QDialog> makeAssistantDialog(TKWWindow& w);

}  // namespace lc
