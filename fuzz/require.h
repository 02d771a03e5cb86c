// SPDX-License-Identifier: GPL-3.0-or-later
// How a fuzz harness fails: a property the parser must keep, whose violation
// aborts like a memory error, so libFuzzer keeps the input.
#pragma once

#include <cstdlib>

namespace lc::fuzz {

inline void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace lc::fuzz
