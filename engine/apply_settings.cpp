// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/apply_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/measurement_io.h"
#include "dsp/shown_position_budget.h"
#include "dsp/pipe_velocity.h"
#include "dsp/spectral_evidence.h"

namespace lc::engine {

// Carries evaluation settings into a parameter record: sections, kind and curve directly, band
// edges as spectrum bins. The edges in hertz pass through binOf, which divides by the bin width
// ffreqinc, rounds and clamps to 0..uiberechd2, so both fields must be set before
// applyBandSettings runs; an ffreqinc that is not positive gives bin 0. Since that clamping is
// silent, bandSettingsProblem is what reports a band beyond half the sampling rate.
// applyCoherentBand instead takes its bins from the measured spectra and recomputes the
// measurement.
int32_t binOf(const TParameterStruct& pa, float hz) {
    const int32_t last = int32_t(pa.uiberechd2);
    if (!(pa.ffreqinc > 0.0f)) return 0;
    return std::clamp(int32_t(std::lround(hz / pa.ffreqinc)), int32_t(0), last);
}

void applyEvaluationSettings(const EvaluationSettings& o, TParameterStruct& pa) {
    if (o.kind) pa.ucsteuer[steuer::kKind] = *o.kind;
    // Read after the kind is written, so that the sections below go into the new kind's slot and
    // not the previous one's.
    const int k = steuer::kindIndex(pa.ucsteuer);
    if (!o.sections.empty()) {
        // One less than the number of sections, and also the middle index of the tables: two
        // sections give n = 1 and fill [0][1][k] and [1][1][k].
        const int n = int(o.sections.size()) - 1;
        pa.ucsteuer[steuer::kSectionCount] = uint8_t(n);
        for (int s = 0; s <= n; ++s) {
            const Section& given = o.sections[size_t(s)];
            pa.flaenge[s][n][k] = given.length_m;
            pa.fvschall[s][n][k] = given.velocity_mps;
            // The material the velocity belongs to, so the budget and the
            // window do not take the spread of an earlier one; a typed
            // velocity is the user's own.
            if (given.material.empty()) {
                pa.crohrmat[s][n][k] = kUserTableMaterial;
            } else {
                pa.crohrmat[s][n][k] = uint8_t(findPipeMaterial(given.material)->tableMaterial);
                pa.frohrdn[s][n][k] = float(given.outerDiameter_mm);
            }
        }
        if (n == 0) pa.flaenge3pkt[0] = o.sections[0].length_m;
    }
    if (o.curve) {
        // The result curve is the one shown; both are computed anyway.
        pa.ucsteuer[steuer::kResultCurve] = *o.curve;
        pa.ucsteuer[steuer::kShowCorrelation] = *o.curve == 0;
        pa.ucsteuer[steuer::kShowTop] = *o.curve == 1;
    }
    if (o.window) pa.ucsteuer[steuer::kWindow] = *o.window;
    if (o.autoFilter) pa.ucsteuer[steuer::kAutoFilter] = 1;
}

PositionBudgetInputs budgetInputs(const EvaluationSettings& o, const TParameterStruct& pa) {
    PositionBudgetInputs in = storedBudgetInputs(pa, o.waterTemperatureC);
    for (std::size_t s = 0; s < o.sections.size() && s < 3; ++s)
        if (o.sections[s].velocityUncertainty) in.velocityRelative[s] = *o.sections[s].velocityUncertainty;
    // Comes after the loop so that one overall value replaces those of the single sections: 0.02
    // for a section and 0.05 overall end as 0.05.
    if (o.velocityUncertainty) in.velocityRelative.fill(*o.velocityUncertainty);
    if (o.lengthUncertainty) in.length.relative = *o.lengthUncertainty;
    in.length.metres = o.lengthUncertaintyM;
    return in;
}

std::string bandSettingsProblem(const EvaluationSettings& o, const TParameterStruct& pa) {
    const float nyquist = pa.frechfreq / 2.0f;
    auto outside = [&](const char* option, const Band& b) -> std::string {
        // Both limits are inclusive: at 8000 Hz sampling, 4000 Hz passes and 4001 Hz is reported.
        // A NaN edge fails the comparison and is reported too.
        if (b.low_hz >= 0.0f && b.high_hz <= nyquist) return "";
        char text[200];
        std::snprintf(text, sizeof text, "%s %g-%g Hz lies outside 0 - %g Hz, half the sampling rate of %g Hz", option,
                      double(b.low_hz), double(b.high_hz), double(nyquist), double(pa.frechfreq));
        return text;
    };
    if (o.band)
        if (std::string problem = outside("--band", *o.band); !problem.empty()) return problem;
    for (const Band& b : o.excluded)
        if (std::string problem = outside("--exclude", b); !problem.empty()) return problem;
    return "";
}

namespace {

// The band's cursors in bins, and in the displayed columns of the coherence.
void setBandBins(TParameterStruct& pa, int32_t lo, int32_t hi) {
    pa.iculispec = lo;
    pa.icurespec = hi;
    // Whole bins per displayed column: bins 100 and 205 at 4 per column give columns 25 and 51. A
    // value of 0 or less keeps the bin number and avoids the division.
    pa.iculigrspec = pa.istauchspec > 0 ? lo / pa.istauchspec : lo;
    pa.icuregrspec = pa.istauchspec > 0 ? hi / pa.istauchspec : hi;
}

}  // namespace

void applyBandSettings(const EvaluationSettings& o, TParameterStruct& pa) {
    if (o.band) {
        const int32_t lo = binOf(pa, o.band->low_hz);
        // Keeps the upper cursor from falling below the lower one when the edges come in reverse
        // order.
        setBandBins(pa, lo, std::max(lo, binOf(pa, o.band->high_hz)));
    }
    if (!o.excluded.empty()) {
        std::memset(pa.ifreq, 0, sizeof pa.ifreq);
        // Element 0 holds the number of bands and the pairs follow, so the second band occupies
        // elements 3 and 4.
        pa.ifreq[0] = int32_t(o.excluded.size());
        for (std::size_t b = 0; b < o.excluded.size(); ++b) {
            pa.ifreq[2 * b + 1] = binOf(pa, o.excluded[b].low_hz);
            pa.ifreq[2 * b + 2] = std::max(int32_t{pa.ifreq[2 * b + 1]}, binOf(pa, o.excluded[b].high_hz));
        }
    }
}

std::optional<CoherentBand> applyCoherentBand(ProgramState& st) {
    TParameterStruct& pa = st.parameterStruct;
    const std::optional<CoherentBand> band = coherentBand(st, pa, effectivePasses(pa, st.fmitkor));
    if (!band) return band;
    setBandBins(pa, int32_t(band->first), int32_t(band->last));
    recomputeMeasurement(st);
    return band;
}

}  // namespace lc::engine
