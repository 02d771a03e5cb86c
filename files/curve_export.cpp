// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/curve_export.h"

#include <cstdio>

namespace lc {

// Writes the correlation curves and the spectra side by side as CSV text, one index running
// through both axes.
std::string curvesCsv(const DspState& st) {
    const TParameterStruct& pa = st.parameterStruct;
    std::string csv = "lag_s,correlation,top,frequency_hz,coherence,cross_spectrum,spectrum1,spectrum2\n";
    const std::size_t rows = pa.uiberechpkte / 2 + 1;
    char line[256];
    for (std::size_t i = 0; i < rows; ++i) {
        // The index becomes double before the subtraction, so early rows get negative lags instead
        // of wrapping round; lag zero falls at row uiberechsegd4.
        std::snprintf(line, sizeof line, "%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g\n",
                      (double(i) - pa.uiberechsegd4) * pa.fzeitinc, st.fkor[i], st.fkortop[i], i * double(pa.ffreqinc),
                      st.fkohaerenz[i], st.fspec12betrag[i], st.fspec1[i], st.fspec2[i]);
        csv += line;
    }
    return csv;
}

}  // namespace lc
