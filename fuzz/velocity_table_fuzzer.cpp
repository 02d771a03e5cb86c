// SPDX-License-Identifier: GPL-3.0-or-later
// Sound-velocity tables (cwsvelst.dat, cwsvelin.dat): a table that reads is
// written and read again to the same table, first and last diameters included.
#include <cstring>

#include "dialogs/velocity_tables.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace lc;
    static fuzz::ScratchFile in("vel-in.dat"), out("vel-out.dat");
    auto st = std::make_unique<ProgramState>();
    if (ladspeichvschall(*st, 0, 0, in.write(data, size)) != kVschallOk) return 0;
    fuzz::require(ladspeichvschall(*st, 1, 0, out.path()) == kVschallOk);
    fuzz::require(ladspeichvschall(*st, 0, 1, out.path()) == kVschallOk);
    fuzz::require(std::memcmp(st->ivmat, st->ivmatind, sizeof st->ivmat) == 0);
    return 0;
}
