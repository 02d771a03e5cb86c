// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/buffer_fit.h"

namespace lc {

bool buffersFitSetUp(const DspState& st, const TParameterStruct& pa) {
    const std::size_t n = pa.uiberechpkte;
    if (n < 256 || (n & (n - 1)) != 0) return false;
    // The record stores these lengths as separate fields, so each is checked against n before
    // loops rely on them.
    if (pa.ucseg != 1 || pa.uiberechd2 != n / 2 || pa.uiberechd4 != n / 4 || pa.uiberechseg != n ||
        pa.uiberechsegd2 != n / 2 || pa.uiberechsegd4 != n / 4 || pa.uieinlese != n / 2)
        return false;
    // Bins 0 to n / 2 inclusive: 513 for n = 1024.
    const std::size_t bins = n / 2 + 1;
    for (const std::vector<float>* v : {&st.fspec1, &st.fspec2, &st.fspec12real, &st.fspec12imag, &st.fspec12betrag,
                                        &st.fkohaerenz, &st.fkor, &st.fkortop})
        if (v->size() < bins) return false;
    // One element beyond n, because the mirror of bin 0 is written at index n - 0.
    return st.freal1.size() >= n + 1 && st.freal2.size() >= n + 1 && st.ikanal1.size() >= pa.uieinlese &&
           st.ikanal2.size() >= pa.uieinlese;
}

}  // namespace lc
