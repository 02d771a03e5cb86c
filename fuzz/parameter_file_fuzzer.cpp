// SPDX-License-Identifier: GPL-3.0-or-later
// Parameter files (cwparast.dat, cwparain.dat): a file that reads is written
// and read again to the same parameters.
#include <cstring>

#include "dialogs/parameter_files.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace lc;
    static fuzz::ScratchFile in("para-in.dat"), out("para-out.dat");
    auto st = fuzz::headlessState();
    TParameterStruct pa{};
    if (ladspeichpara(*st, 0, in.write(data, size), pa) != kParaOk) return 0;
    fuzz::require(ladspeichpara(*st, 1, out.path(), pa) == kParaOk);
    TParameterStruct again{};
    fuzz::require(ladspeichpara(*st, 0, out.path(), again) == kParaOk);
    fuzz::require(std::memcmp(&pa, &again, sizeof pa) == 0);
    return 0;
}
