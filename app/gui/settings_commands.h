// SPDX-License-Identifier: GPL-3.0-or-later
// The commands around the editing dialogs: the protocol, the parameters,
// the number of pipe sections with their data and the velocity table (the
// standard measurement is the window's, beside the workflows). Each dialog
// works on the edit copy paS; the parameters take it over only on OK.
#pragma once

#include <cstdint>
#include <memory>

class QDialog;

namespace lc {

class TKWWindow;

void CMMessprotokoll(TKWWindow& w);
void CMParameter(TKWWindow& w);
void CMRohr1Abschnitt(TKWWindow& w);
void CMRohr2Abschnitte(TKWWindow& w);
void CMRohr3Abschnitte(TKWWindow& w);
void CMTabelle(TKWWindow& w);

// The settings dialogs made on the window, on its copy paS.
std::unique_ptr<QDialog> makeProtocolDialog(TKWWindow& w);
std::unique_ptr<QDialog> makeParameterDialog(TKWWindow& w);
std::unique_ptr<QDialog> makePipeDataDialog(TKWWindow& w);
std::unique_ptr<QDialog> makeVelocityTableDialog(TKWWindow& w);

}  // namespace lc
