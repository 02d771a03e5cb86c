// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/spectral_evidence.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "dsp/group_sums.h"

namespace lc {
namespace {

// A block of N/2 samples is transformed with N/2 zeros, so neighbouring bins
// are not independent: a sum over a smooth weighting of the bins scatters
// twice as much as over independent ones (the squared correlations of the
// bins d = 1, 3, 5, ... apart add up to one), and a stretch of w bins holds
// w / 2 independent values.
constexpr double kPaddedBinScatter = 2.0;

// A stretch of the band is coherent when its mean coherence lies this many
// standard deviations of the noise above the noise level. The stretches
// tried are these many bins wide, and the whole band.
constexpr double kCoherentDeviations = 6.0;
constexpr std::size_t kStretchWidths[] = {32, 128, 512};
// The peak is the highest of up to N/2 lags: independent noise reaches about
// sqrt(2 ln lags) standard deviations there, 4.7 for 65536 lags.
constexpr double kPeakDeviations = 6.0;

// cos and sin of an angle; turnedBy adds another angle's.
struct Rotation {
    double c = 1.0, s = 0.0;
    Rotation() = default;
    explicit Rotation(double angle) : c(std::cos(angle)), s(std::sin(angle)) {}
    Rotation(double cosine, double sine) : c(cosine), s(sine) {}
    Rotation turnedBy(const Rotation& t) const { return {c * t.c - s * t.s, s * t.c + c * t.s}; }
};
constexpr uint32_t kReseedBins = 256;

}  // namespace

BandTurns bandTurns(const DspState& st, const TParameterStruct& pa, double delaySamples, double polarity) {
    BandTurns turns;
    turns.delaySamples = delaySamples;
    turns.polarity = polarity < 0.0 ? -1.0 : 1.0;
    const uint32_t half = pa.uiberechpkte / 2;
    if (st.fspec1.size() <= half || st.fspec2.size() <= half || st.fspec12real.size() <= half ||
        st.fspec12imag.size() <= half)
        return turns;
    const auto clampBin = [half](int32_t b) { return uint32_t(std::clamp<int32_t>(b, 0, int32_t(half))); };
    const uint32_t lo = clampBin(pa.iculispec), hi = std::max(lo, clampBin(pa.icurespec));
    int32_t ifreq[20];
    std::memcpy(ifreq, pa.ifreq, sizeof ifreq);
    const int32_t excludedBands = std::clamp<int32_t>(ifreq[0], 0, 9);
    auto excluded = [&](uint32_t b) {
        for (int32_t k = 1; k <= excludedBands; ++k)
            if (int32_t(b) >= ifreq[2 * k - 1] && int32_t(b) <= ifreq[2 * k]) return true;
        return false;
    };
    const bool hanning = pa.ucsteuer[steuer::kWindow] != steuer::kWindowRectangle;
    const double width = std::max<uint32_t>(hi - lo, 1);
    const double n = pa.uiberechpkte;
    for (auto* v : {&turns.weight, &turns.omega, &turns.c, &turns.s}) v->reserve(hi - lo);
    turns.bin.reserve(hi - lo);
    // The rotation and the window's angle step from bin to bin by one turn
    // each; taken afresh every few hundred bins, the rounding that the steps
    // gather stays near that of one sine.
    const Rotation turn(2.0 * std::numbers::pi * delaySamples / n);
    const Rotation windowStep(std::numbers::pi / width);
    Rotation rotation, window;
    for (uint32_t b = lo; b < hi; ++b) {
        if ((b - lo) % kReseedBins == 0) {
            rotation = Rotation(2.0 * std::numbers::pi * double(b) / n * delaySamples);
            window = Rotation(std::numbers::pi * double(b - lo) / width);
        } else {
            rotation = rotation.turnedBy(turn);
            window = window.turnedBy(windowStep);
        }
        if (excluded(b) || !(st.fspec1[b] > 0.0f) || !(st.fspec2[b] > 0.0f)) continue;
        const double w = hanning ? window.s * window.s : 1.0;
        turns.bin.push_back(b);
        turns.weight.push_back(turns.polarity * w);
        turns.omega.push_back(2.0 * std::numbers::pi * double(b) / n);
        turns.c.push_back(rotation.c);
        turns.s.push_back(rotation.s);
    }
    return turns;
}

double effectivePasses(const TParameterStruct& pa, double weight) {
    const int32_t done = pa.imittelungen;
    const double passes = std::max(done, int32_t{1});
    if (pa.ucsteuer[steuer::kCombination] != steuer::kCombineAverage || !(weight > 0.0 && weight < 1.0)) return passes;
    // Weights 1, a, a^2, ...: (sum w)^2 / sum w^2.
    const double sum = (1.0 - std::pow(weight, passes)) / (1.0 - weight);
    const double squares = (1.0 - std::pow(weight, 2.0 * passes)) / (1.0 - weight * weight);
    return squares > 0.0 ? std::max(1.0, sum * sum / squares) : passes;
}

double coherenceDelaySigma(const DspState& st, const TParameterStruct& pa, bool top, double delaySamples,
                           double passes) {
    return coherenceDelaySigma(st, pa, top, bandTurns(st, pa, delaySamples), passes);
}

double coherenceDelaySigma(const DspState& st, const TParameterStruct& pa, bool top, const BandTurns& turns,
                           double passes) {
    const double n = pa.uiberechpkte;
    if (turns.empty() || !(passes >= 1.0) || !(n > 0.0)) return std::numeric_limits<double>::infinity();
    // The curve near its peak is sum_b W_b Re(G_b e^{i w_b (t - t0)}) (up to
    // its sign convention, which the larger curvature tells): its slope at
    // the true delay scatters with the quadrature part of every G_b, its
    // curvature is sum_b W_b w_b^2 Re(G_b e^{...}).
    double slopeVariance = 0.0, curvatureVariance = 0.0, curvaturePlus = 0.0, curvatureMinus = 0.0;
    for (std::size_t i = 0; i < turns.size(); ++i) {
        const std::size_t b = turns.bin[i];
        const double s1 = st.fspec1[b], s2 = st.fspec2[b];
        const double re = st.fspec12real[b], im = st.fspec12imag[b];
        const double power = s1 * s2;
        const double cross = re * re + im * im;
        const double weight = top ? turns.weight[i] / std::sqrt(power) : turns.weight[i];
        const double omega = turns.omega[i];
        const double w2 = omega * omega;
        const double quadrature = std::max(0.0, power - cross) / (2.0 * passes);
        slopeVariance += weight * weight * w2 * quadrature;
        curvatureVariance += weight * weight * w2 * w2 * quadrature;
        const double c = turns.c[i], s = turns.s[i];
        curvaturePlus += weight * w2 * (re * c - im * s);
        curvatureMinus += weight * w2 * (re * c + im * s);
    }
    const double curvature = std::max(curvaturePlus, curvatureMinus);
    if (!(curvature > 0.0) || !std::isfinite(slopeVariance)) return std::numeric_limits<double>::infinity();
    // The curvature is itself measured with noise: for a slope noise n over
    // a curvature c + e, E[(n / (c + e))^2] = var n / c^2 (1 + 3 r + 15 r^2)
    // with r = var e / c^2 to fourth order, which matters near the
    // threshold where the peak barely rises above the noise (a narrow band
    // that reaches the far sensor only faintly).
    const double r = kPaddedBinScatter * curvatureVariance / (curvature * curvature);
    const double inflation = std::sqrt(1.0 + 3.0 * r + 15.0 * r * r);
    return inflation * std::sqrt(kPaddedBinScatter * slopeVariance) / curvature;
}

double jackknifeDelaySigma(const DspState& st, const TParameterStruct& pa, bool top, double delaySamples,
                           const PassGroups& groups) {
    return jackknifeDelaySigma(st, pa, top, bandTurns(st, pa, delaySamples), groups);
}

double jackknifeDelaySigma(const DspState& st, const TParameterStruct& pa, bool top, const BandTurns& turns,
                           const PassGroups& groups) {
    const double infinite = std::numeric_limits<double>::infinity();
    const double n = pa.uiberechpkte;
    if (!groups.usable() || turns.empty() || !(n > 0.0)) return infinite;
    const std::size_t count = groups.size();
    const std::size_t bins = turns.size();
    // Per bin: the curve's slope and curvature at the delay are
    // sum_b W_b w_b (-re s + im c) and sum_b W_b w_b^2 (re c + im s) for
    // one sign convention, with s -> -s for the other. The factors of each
    // bin are the same for the whole run and every group: computed once,
    // side by side for the loops over the bins.
    std::vector<double> slopeFactor(bins), curvatureFactor(bins);
    for (std::size_t i = 0; i < bins; ++i) {
        const std::size_t b = turns.bin[i];
        const double weight = top ? turns.weight[i] / std::sqrt(double(st.fspec1[b]) * double(st.fspec2[b]))
                                  : turns.weight[i];
        slopeFactor[i] = weight * turns.omega[i];
        curvatureFactor[i] = slopeFactor[i] * turns.omega[i];
    }
    const uint32_t* bin = turns.bin.data();
    const double *cs = turns.c.data(), *sn = turns.s.data();
    const double *sf = slopeFactor.data(), *cf = curvatureFactor.data();
    // The run's sums for both sign conventions in one go.
    double slopePlus = 0.0, curvaturePlus = 0.0, slopeMinus = 0.0, curvatureMinus = 0.0;
    {
        const float *re = st.fspec12real.data(), *im = st.fspec12imag.data();
        for (std::size_t i = 0; i < bins; ++i) {
            const double r = re[bin[i]], m = im[bin[i]], c = cs[i];
            const double sPlus = -1.0 * sn[i], sMinus = sn[i];
            slopePlus += sf[i] * (-r * sPlus + m * c);
            curvaturePlus += cf[i] * (r * c + m * sPlus);
            slopeMinus += sf[i] * (-r * sMinus + m * c);
            curvatureMinus += cf[i] * (r * c + m * sMinus);
        }
    }
    const double sign = curvaturePlus >= curvatureMinus ? -1.0 : 1.0;
    const double slope = sign < 0 ? slopePlus : slopeMinus, curvature = std::max(curvaturePlus, curvatureMinus);
    if (!(curvature > 0.0)) return infinite;
    // The groups' sums, four groups side by side: the sums of one group
    // still run over the bins in order, and the loads of the factors are
    // shared. The sine turned to the sign found, negated for the slope
    // (-re s = re (-s) exactly).
    std::vector<double> turnedSine(bins), slopeSine(bins);
    for (std::size_t i = 0; i < bins; ++i) turnedSine[i] = sign * sn[i], slopeSine[i] = -turnedSine[i];
    const double *ts = turnedSine.data(), *ss = slopeSine.data();
    std::vector<double> shifts(count);
    constexpr std::size_t kSide = 4;
    for (std::size_t first = 0; first < count; first += kSide) {
        const std::size_t together = std::min(kSide, count - first);
        GroupSumsInput in{{}, {}, bin, bins, cs, ts, ss, sf, cf};
        for (std::size_t k = 0; k < kSide; ++k) {
            const std::size_t g = first + std::min(k, together - 1);
            in.re[k] = groups.real(g).data(), in.im[k] = groups.imag(g).data();
        }
        double s[kSide], c[kSide];
        groupSums(in, s, c);
        for (std::size_t k = 0; k < together; ++k) {
            const double rest = curvature - c[k];
            if (!(rest > 0.0)) return infinite;  // one group carries the whole peak
            shifts[first + k] = (slope - s[k]) / rest;
        }
    }
    double mean = 0.0;
    for (double v : shifts) mean += v;
    mean /= double(count);
    double squares = 0.0;
    for (double v : shifts) squares += (v - mean) * (v - mean);
    return std::sqrt(double(count - 1) / double(count) * squares);
}

double peakPositionSigma(const DspState& st, const TParameterStruct& pa, bool top, const PeakPrecision& p,
                         double passes, const PassGroups* groups) {
    if (p.flat) return p.sigmaSamples;
    return peakPositionSigma(st, pa, top, p, passes, groups, bandTurns(st, pa, p.position - double(pa.uiberechsegd4)));
}

double peakPositionSigma(const DspState& st, const TParameterStruct& pa, bool top, const PeakPrecision& p,
                         double passes, const PassGroups* groups, const BandTurns& turns) {
    if (p.flat) return p.sigmaSamples;
    double sigma = coherenceDelaySigma(st, pa, top, turns, passes);
    if (groups) {
        const double scatter = jackknifeDelaySigma(st, pa, top, turns, *groups);
        if (std::isfinite(scatter)) sigma = std::isfinite(sigma) ? std::max(sigma, scatter) : scatter;
    }
    return std::isfinite(sigma) ? std::hypot(sigma, kInterpolationFloorSamples) : p.sigmaSamples;
}

BandCoherence bandCoherence(const DspState& st, const TParameterStruct& pa, double passes, double delaySamples) {
    return bandCoherence(st, pa, passes, bandTurns(st, pa, delaySamples));
}

BandCoherence bandCoherence(const DspState& st, const TParameterStruct& pa, double passes, const BandTurns& turns) {
    BandCoherence result;
    const double p = std::max(passes, 1.0);
    const double n = pa.uiberechpkte;
    result.noiseLevel = 1.0 / p;
    if (turns.empty() || !(n > 0.0)) return result;
    std::vector<double> coherence;
    coherence.reserve(turns.size());
    double turnedPlus = 0.0, turnedMinus = 0.0;
    for (std::size_t i = 0; i < turns.size(); ++i) {
        const std::size_t b = turns.bin[i];
        const double re = st.fspec12real[b], im = st.fspec12imag[b];
        const double power = double(st.fspec1[b]) * double(st.fspec2[b]);
        coherence.push_back(std::min(1.0, (re * re + im * im) / power));
        const double c = turns.c[i], s = turns.s[i];
        const double magnitude = std::sqrt(power);
        turnedPlus += turns.polarity * (re * c - im * s) / magnitude;
        turnedMinus += turns.polarity * (re * c + im * s) / magnitude;
    }
    const double count = double(coherence.size());
    double sum = 0.0;
    for (double g : coherence) sum += g;
    result.mean = sum / count;
    result.atPeak = std::max(turnedPlus, turnedMinus) / count;
    if (!(p > 1.0)) return result;  // one pass: every bin is fully coherent
    const double independentBins = std::max(1.0, count / kPaddedBinScatter);
    // Each bin's complex coherence of independent noise has a real part of
    // variance 1 / (2 p) around zero.
    result.atPeakNoise = std::sqrt(1.0 / (2.0 * p * independentBins));
    result.coherent = result.atPeak > kPeakDeviations * result.atPeakNoise;
    // The coherence of independent noise over p passes is Beta(1, p - 1):
    // mean 1 / p, variance (p - 1) / (p^2 (p + 1)).
    const double deviation = std::sqrt((p - 1.0) / (p * p * (p + 1.0)));
    auto above = [&](double mean, std::size_t width) {
        const double independent = std::max(1.0, double(width) / kPaddedBinScatter);
        return mean > result.noiseLevel + kCoherentDeviations * deviation / std::sqrt(independent);
    };
    if (!result.coherent) result.coherent = above(result.mean, coherence.size());
    for (std::size_t width : kStretchWidths) {
        if (result.coherent || width >= coherence.size()) break;
        for (std::size_t first = 0; first + width <= coherence.size() && !result.coherent; first += width / 2) {
            double part = 0.0;
            for (std::size_t i = first; i < first + width; ++i) part += coherence[i];
            result.coherent = above(part / double(width), width);
        }
    }
    return result;
}

}  // namespace lc
