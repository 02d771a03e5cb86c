// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/reported_result.h"

#include <memory>
#include <vector>

#include "app/measurement_io.h"
#include "dsp/spectral_lines.h"
#include "engine/result_record.h"
#include "files/measurement_file.h"

namespace lc::engine {

Outcome reportedOutcome(ProgramState& st, bool analysis, const std::string& outFile, const PositionBudgetInputs& budget,
                        const PassGroups* groups) {
    // The measurement keeps the system's own evaluation (with the lines'
    // main lobes left out); the result reported is taken after their leakage
    // is taken off a copy of its spectra as well.
    const std::vector<SpectralLine> lines = excludeCommonLines(st);
    std::unique_ptr<ProgramState> cleaned;
    if (!lines.empty()) {
        cleaned = std::make_unique<ProgramState>(st);
        cancelLines(*cleaned, cleaned->parameterStruct, lines);
        recomputeMeasurement(*cleaned);
    }
    const ProgramState& reported = cleaned ? *cleaned : st;
    Result r = resultRecord(reported, analysis);
    r.excludedLines_hz = linesInHz(st.parameterStruct, lines);
    r.precision = peakPrecisionOf(reported, groups);
    r.uncertainty = uncertaintyBudget(reported.parameterStruct, *r.precision, budget);
    if (!outFile.empty()) {
        const int written = saveMeasurement(st, outFile);
        if (written != kMessOk)
            return Outcome::failed(Failure::File, "cannot write " + outFile + ": " + messFileResultText(written));
        r.writtenFile = outFile;
    }
    Outcome outcome;
    outcome.result = std::move(r);
    return outcome;
}

void noteCoherentBand(const std::optional<CoherentBand>& band, Outcome& outcome) {
    CoherentBandResult field{band.has_value(), band ? float(band->excess) : 0.0f};
    outcome.result->coherentBand = field;
    if (!band)
        outcome.warnings.push_back("--band coherent: no stretch of the band stands out of the noise; the band is kept");
}

}  // namespace lc::engine
