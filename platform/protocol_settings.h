// SPDX-License-Identifier: GPL-3.0-or-later
// The operating company printed at the foot of the measurement protocol: a
// setting of the computer in the configuration folder's leakcorr.ini,
//
//   [Protocol]
//   Company=Stadtwerke Musterstadt, Netzbetrieb
//
// Without it the line stays empty.
#pragma once

#include <string>

namespace lc {

std::string operatingCompany();

}  // namespace lc
