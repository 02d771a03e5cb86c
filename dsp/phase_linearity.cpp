// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/phase_linearity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace lc {
namespace {

// Neighbouring bins of a zero-padded block are not independent (see the
// coherence bound): the noise of a sum over a stretch of them doubles.
constexpr double kPaddedBinScatter = 2.0;
// A sub-band's phase counts where its power stands this far above the
// power of its noise.
constexpr double kSubBandPowerToNoise = 9.0;

double wrap(double phase) { return phase - 2.0 * std::numbers::pi * std::round(phase / (2.0 * std::numbers::pi)); }

struct SubBand {
    double re = 0, im = 0, noise = 0, omega = 0, turnedPower = 0;
};

}  // namespace

PhaseLinearity phaseLinearity(const DspState& st, bool top, const BandTurns& turns, double passes) {
    PhaseLinearity result;
    const std::size_t bins = turns.size();
    if (bins < 2 * kPhaseSubBands || !(passes >= 1.0)) return result;
    const float *re = st.fspec12real.data(), *im = st.fspec12imag.data();
    const float *s1 = st.fspec1.data(), *s2 = st.fspec2.data();

    // The curve is sum W Re(G e^{i w t}): the band turned to the peak's
    // delay. The sub-bands share the band's coherent power equally (each
    // bin's cross power less what independent noise gives it), so that a
    // leak heard in a small part of a wide band still fills all of them.
    const double noiseShare = 1.0 / passes;
    const auto binWeight = [&](std::size_t i, double power) {
        return top ? turns.weight[i] / std::sqrt(power) : turns.weight[i];
    };
    const auto coherentPower = [&](double w, double cross, double power) {
        return w * w * std::max(0.0, cross - noiseShare * power);
    };
    double total = 0.0;
    for (std::size_t i = 0; i < bins; ++i) {
        const uint32_t b = turns.bin[i];
        const double power = double(s1[b]) * double(s2[b]);
        const double cross = double(re[b]) * double(re[b]) + double(im[b]) * double(im[b]);
        total += coherentPower(binWeight(i, power), cross, power);
    }
    if (!(total > 0.0)) return result;
    // The second loop sums the shares again in the same order: the same
    // running totals, without keeping them.
    std::array<SubBand, kPhaseSubBands> bands{};
    const double perBand = double(kPhaseSubBands) / total;
    double share = 0.0;
    for (std::size_t i = 0; i < bins; ++i) {
        const uint32_t b = turns.bin[i];
        const double r = re[b], m = im[b], c = turns.c[i], s = turns.s[i];
        const double cross = r * r + m * m, power = double(s1[b]) * double(s2[b]);
        const double w = binWeight(i, power);
        share += coherentPower(w, cross, power);
        const double tr = w * (r * c - m * s), ti = w * (r * s + m * c);
        SubBand& band = bands[std::min(kPhaseSubBands - 1, std::size_t(share * perBand))];
        band.re += tr, band.im += ti;
        band.noise += w * w * std::max(0.0, power - cross);
        // The sub-band's frequency, weighted by the turned bins' power.
        const double turned = tr * tr + ti * ti;
        band.omega += turned * turns.omega[i], band.turnedPower += turned;
    }
    for (SubBand& band : bands) band.noise /= 2.0 * passes;

    // The sub-bands that carry a phase, unwrapped along the band.
    std::array<double, kPhaseSubBands> x{}, y{}, weight{};
    std::size_t used = 0;
    double previous = 0.0;
    for (const SubBand& band : bands) {
        const double power = band.re * band.re + band.im * band.im;
        const double noise = kPaddedBinScatter * band.noise;
        if (!(band.turnedPower > 0.0) || !(power > kSubBandPowerToNoise * noise)) continue;
        double phase = std::atan2(band.im, band.re);
        if (used > 0) phase = previous + wrap(phase - previous);
        previous = phase;
        x[used] = band.omega / band.turnedPower;
        y[used] = phase;
        // The phase scatters by the noise across it over the magnitude.
        weight[used] = power / std::max(noise, 1e-300);
        ++used;
    }
    result.subBands = used;
    if (used < kPhaseSubBandsNeeded) return result;

    // Weighted least squares for y = a + b (x - xm) + c (x - xm)^2.
    double sw = 0.0, sx = 0.0;
    for (std::size_t k = 0; k < used; ++k) sw += weight[k], sx += weight[k] * x[k];
    const double xm = sx / sw;
    double m[3][3] = {}, v[3] = {};
    for (std::size_t k = 0; k < used; ++k) {
        const double d = x[k] - xm, basis[3] = {1.0, d, d * d};
        for (int r = 0; r < 3; ++r) {
            v[r] += weight[k] * basis[r] * y[k];
            for (int c = 0; c < 3; ++c) m[r][c] += weight[k] * basis[r] * basis[c];
        }
    }
    // The line alone first.
    const double sdd = m[1][1], sd = m[0][1];
    const double lineDet = sw * sdd - sd * sd;
    if (!(lineDet > 0.0)) return result;
    const double a = (v[0] * sdd - sd * v[1]) / lineDet, b = (sw * v[1] - sd * v[0]) / lineDet;
    const double sigmaA = std::sqrt(sdd / lineDet), sigmaB = std::sqrt(sw / lineDet);
    // The quadratic term through the inverse of the normal matrix.
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    double bend = 0.0, bendSigma = 0.0;
    if (det > 0.0) {
        const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
        const double c12 = -(m[0][0] * m[2][1] - m[0][1] * m[2][0]);
        const double c22 = m[0][0] * m[1][1] - m[0][1] * m[1][0];
        bend = (c02 * v[0] + c12 * v[1] + c22 * v[2]) / det;
        bendSigma = std::sqrt(c22 / det);
    }

    result.measured = true;
    result.centreOmega = xm;
    // The turned phase is w (t - t0) + offset: the slope is the found delay
    // minus the delay, the offset what is left at zero frequency.
    result.groupDelaySamples = turns.delaySamples - b;
    result.groupSigmaSamples = sigmaB;
    result.phaseOffset = wrap(a - b * xm);
    result.offsetSigma = std::hypot(sigmaA, xm * sigmaB);
    result.bendDeviations = bendSigma > 0.0 ? std::fabs(bend) / bendSigma : 0.0;
    const double span = x[used - 1] - x[0];
    const bool offset = std::fabs(result.phaseOffset) >
                        std::max(kPhaseOffsetRadians, kPhaseBendDeviations * result.offsetSigma);
    const bool bent = result.bendDeviations > kPhaseBendDeviations;
    result.nonlinear = offset || bent;
    // Across the band the group delay b + 2 c (x - xm) runs over 2 |c| span;
    // the carrier sits where the phase is zero, b from the envelope.
    result.spreadSamples = std::max(std::fabs(b), bent ? std::fabs(bend) * span : 0.0);
    return result;
}

bool turnedOver(const PhaseLinearity& phase) {
    return phase.measured && std::fabs(phase.phaseOffset) > std::numbers::pi - 2.0 * kPhaseOffsetRadians &&
           kPhaseBendDeviations * phase.offsetSigma < std::numbers::pi / 2.0;
}

}  // namespace lc
