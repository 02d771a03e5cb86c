// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/result_report.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <sstream>
#include <algorithm>
#include <span>
#include <vector>

#include "records/steuer.h"
#include "app/measurement_io.h"
#include "dsp/leak_position.h"
#include "dsp/peak_precision.h"
#include "dsp/phase_linearity.h"
#include "dsp/spectral_evidence.h"
#include "dsp/stretch_peaks.h"
#include "dsp/stretch_search.h"

namespace lc::cli {
namespace {

using Json = nlohmann::ordered_json;

// Peaks the result lists within the stretch.
constexpr std::size_t kListedPeaks = 3;
// The correlation and the TOP function disagree when their peaks place the
// leak more than this fraction of the stretch apart.
constexpr double kCurvesApartFraction = 0.01;

// Record fields are packed: a JSON value takes a copy (+field), never a
// reference into the record.

const char* kindName(int k) {
    static const char* names[] = {"cross", "auto1", "auto2"};
    return k >= 0 && k < 3 ? names[k] : "cross";
}
const char* curveName(int c) { return c == 1 ? "top" : "corr"; }
const char* windowName(int w) { return w == 1 ? "hanning" : "rect"; }

int shownKind(const TParameterStruct& pa) { return steuer::kindIndex(pa.ucsteuer); }
int shownVariant(const TParameterStruct& pa) { return steuer::variantIndex(pa.ucsteuer); }
int sectionCount(const TParameterStruct& pa) { return steuer::sectionIndex(pa.ucsteuer) + 1; }

// JSON has no NaN or infinity; a value that is not finite becomes null. A
// float is written with the digits that identify it, not those of a double.
Json number(float v) {
    if (!std::isfinite(v)) return Json(nullptr);
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return Json(std::strtod(text, nullptr));
}

Json variantJson(const TErgebnisStruct& er, int k, int v) {
    return Json{{"peak_index", +er.ikkfdelth[k][v]},
                {"delay_s", number(er.fkkfdelth[k][v])},
                {"distance_ch1_m", number(er.fd1h[k][v])},
                {"distance_ch2_m", number(er.fd2h[k][v])},
                {"band_hz", Json::array({number(er.fugr[k][v]), number(er.fogr[k][v])})}};
}

Json sectionsJson(const TParameterStruct& pa) {
    const int n = sectionCount(pa) - 1, k = shownKind(pa);
    Json list = Json::array();
    for (int s = 0; s <= n; ++s)
        list.push_back({{"length_m", number(pa.flaenge[s][n][k])}, {"velocity_mps", number(pa.fvschall[s][n][k])}});
    return list;
}

Json analysisJson(const ProgramState& st) {
    const TParameterStruct& pa = st.parameterStruct;
    const float* best = st.fbewertkkfopt;
    Json positions = Json::array();
    for (int e = 18; e <= 20; ++e) {
        float delay = (best[e] - float(pa.uiberechsegd4)) * pa.fzeitinc;
        positions.push_back(number(leakposition(pa, delay).fd1));
    }
    return Json{{"curve", curveName(int(best[9]))},
                {"window", windowName(int(best[10]))},
                {"band_bins", Json::array({int(best[11]), int(best[12])})},
                {"quality", Json::array({number(best[13]), number(best[14]), number(best[15])})},
                {"positions_m", positions}};
}

std::string fixed(float v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, double(v));
    return text;
}

}  // namespace

Json resultJson(const ProgramState& st, bool analysisRan) {
    const TParameterStruct& pa = st.parameterStruct;
    const TErgebnisStruct& er = st.ergebnisStruct;
    const int k = shownKind(pa), v = shownVariant(pa);
    Json variants = Json::array();
    for (int i = 0; i < 4; ++i) variants.push_back(variantJson(er, k, i));
    Json j{{"sampling_hz", number(pa.frechfreq)},
           {"board_hz", number(pa.fabtastfrequenz)},
           {"fft_points", +pa.uiberechpkte},
           // The handheld writes a negative number where it kept no count.
           {"passes", pa.imittelungen >= 0 ? Json(+pa.imittelungen) : Json(nullptr)},
           {"kind", kindName(k)},
           {"sections", sectionsJson(pa)},
           {"transit_s", number(pa.fgeslaufzeit)},
           {"curve", curveName(pa.ucsteuer[steuer::kResultCurve])},
           {"window", windowName(pa.ucsteuer[steuer::kWindow])},
           {"band_hz", Json::array({number(er.fugr[k][v]), number(er.fogr[k][v])})},
           {"band_bins", Json::array({+pa.iculispec, +pa.icurespec})},
           {"peak_index", +er.ikkfdelth[k][v]},
           {"delay_s", number(er.fkkfdelth[k][v])},
           {"distance_ch1_m", number(er.fd1h[k][v])},
           {"distance_ch2_m", number(er.fd2h[k][v])},
           {"variants", variants}};
    if (pa.imittelungen < 0) j["device_passes"] = +pa.imittelungen;
    if (analysisRan) j["analysis"] = analysisJson(st);
    return j;
}

namespace {

// Digits enough to show a ± of a few millimetres: at least two decimals,
// and the first significant digit of `v`.
int decimalsFor(float v) {
    if (!(v > 0.0f) || !std::isfinite(v)) return 2;
    return std::clamp(int(-std::floor(std::log10(double(v)))), 2, 6);
}

// The stretch's travel time in samples; not finite without a usable stretch.
double reachSamples(const TParameterStruct& pa) {
    if (!(pa.fzeitinc > 0.0f) || !std::isfinite(pa.fgeslaufzeit)) return std::numeric_limits<double>::quiet_NaN();
    return double(pa.fgeslaufzeit) / double(pa.fzeitinc);
}

// The highest peaks of the (signed) curve the search ran on, within the
// delays the stretch allows.
Json peaksJson(const TParameterStruct& pa, std::span<const float> curve, std::optional<double> median) {
    Json list = Json::array();
    const double reach = reachSamples(pa);
    if (!std::isfinite(reach)) return list;
    const auto zero = int32_t(pa.uiberechsegd4);
    const int32_t first = stretchFirst(curve, zero, reach), last = stretchLast(curve, zero, reach);
    // The search has the curve's median, where it found a peak.
    const std::vector<CurvePeak> peaks = median ? highestPeaks(curve, first, last, kListedPeaks, *median)
                                                : highestPeaks(curve, first, last, kListedPeaks);
    for (const CurvePeak& peak : peaks) {
        const float delay = float(peak.position - double(zero)) * pa.fzeitinc;
        const LeakPosition at = leakposition(pa, delay);
        list.push_back(Json{{"peak_index", peak.index},
                            {"delay_s", number(delay)},
                            {"distance_ch1_m", number(at.fd1)},
                            {"distance_ch2_m", number(at.fd2)},
                            {"relative_height", number(float(peak.relativeHeight))}});
    }
    return list;
}

}  // namespace

void insertAfter(Json& j, const std::string& key, const Json& fields) {
    Json out;
    for (auto& [name, value] : j.items()) {
        out[name] = value;
        if (name == key)
            for (auto& [field, fieldValue] : fields.items()) out[field] = fieldValue;
    }
    j = std::move(out);
}

std::vector<SpectralLine> excludeCommonLines(ProgramState& st) {
    TParameterStruct& pa = st.parameterStruct;
    const std::size_t bins = std::size_t(pa.uiberechpkte / 2) + 1;
    if (st.fspec1.size() < bins || st.fspec2.size() < bins) return {};
    const auto clampBin = [&](int32_t b) { return uint32_t(std::clamp<int32_t>(b, 0, int32_t(bins - 1))); };
    const uint32_t lo = clampBin(pa.iculispec), hi = std::max(lo, clampBin(pa.icurespec));
    std::vector<SpectralLine> lines = commonLines(std::span<const float>(st.fspec1.data(), bins),
                                                  std::span<const float>(st.fspec2.data(), bins), lo, hi);
    lines.resize(std::size_t(excludeLines(pa, lines)));
    if (!lines.empty()) recomputeMeasurement(st);
    return lines;
}

void addExcludedLines(const TParameterStruct& pa, const std::vector<SpectralLine>& lines, Json& j) {
    Json list = Json::array();
    for (const SpectralLine& line : lines)
        list.push_back(Json::array({number(float(line.first) * pa.ffreqinc), number(float(line.last) * pa.ffreqinc)}));
    insertAfter(j, "band_bins", Json{{"excluded_lines_hz", list}});
}

void addPeakPrecision(const ProgramState& st, Json& j, const PassGroups* groups) {
    const TParameterStruct& pa = st.parameterStruct;
    const TErgebnisStruct& er = st.ergebnisStruct;
    const int k = shownKind(pa), v = shownVariant(pa);
    const bool top = pa.ucsteuer[steuer::kResultCurve] == 1;
    const std::vector<float>& shown = top ? st.fkortop : st.fkor;
    // The indices the peak search covers: 0 .. N/2 - 1.
    const std::size_t points = std::min<std::size_t>(pa.uiberechpkte / 2, shown.size());
    const std::span<const float> curve(shown.data(), points);
    // The leak's peak within the stretch, on the inverted curve when the
    // sensors are of opposite polarity; the system's own peak where the
    // stretch gives no search.
    const double reach = reachSamples(pa);
    const StretchSearch search = std::isfinite(reach) ? searchStretch(curve, int32_t(pa.uiberechsegd4), reach)
                                                      : StretchSearch{};
    std::vector<float> negated;
    if (search.found && search.inverted) negated = invertedCurve(curve);
    std::span<const float> signedCurve = negated.empty() ? curve : std::span<const float>(negated);
    int32_t peakIndex = search.found ? search.index : er.ikkfdelth[k][v];
    // The median of the signed curve, where the search measured it.
    std::optional<double> median;
    if (search.found) median = search.baseline;
    PeakPrecision p = median ? peakPrecision(signedCurve, peakIndex, *median) : peakPrecision(signedCurve, peakIndex);
    const double passes = effectivePasses(pa, st.fmitkor);
    const double zero = pa.uiberechsegd4;
    // The coherence, the spread and the phase turn the band's bins by the
    // same delay.
    BandTurns turns = bandTurns(st, pa, p.position - zero, negated.empty() ? 1.0 : -1.0);
    PhaseLinearity phase = p.flat ? PhaseLinearity{} : phaseLinearity(st, top, turns, passes);
    // Where the curve's extremes stand nearly alike the phase tells the
    // polarity: a peak turned half a cycle is a side lobe of the other
    // polarity's peak, which stands within a cycle of the envelope's delay.
    // (A flipped curve's median is measured anew.)
    if (search.found && search.sourceBeyondSensor == 0 && turnedOver(phase) && phase.centreOmega > 0.0) {
        negated = negated.empty() ? invertedCurve(curve) : std::vector<float>{};
        signedCurve = negated.empty() ? curve : std::span<const float>(negated);
        const double period = 2.0 * std::numbers::pi / phase.centreOmega;
        peakIndex = highestNear(signedCurve, zero + phase.groupDelaySamples, 0.75 * period,
                                stretchFirst(curve, int32_t(zero), reach), stretchLast(curve, int32_t(zero), reach));
        median.reset();
        p = peakPrecision(signedCurve, peakIndex);
        turns = bandTurns(st, pa, p.position - zero, negated.empty() ? 1.0 : -1.0);
        phase = p.flat ? PhaseLinearity{} : phaseLinearity(st, top, turns, passes);
    }
    const BandCoherence coherence = bandCoherence(st, pa, passes, turns);
    const bool noCoherentSignal = !p.flat && !coherence.coherent;
    Json fields;
    if (p.flat) {
        for (const char* key : {"delay_fine_s", "distance_ch1_fine_m", "distance_ch2_fine_m", "distance_uncertainty_m"})
            fields[key] = nullptr;
    } else {
        const float delay = float(p.position - zero) * pa.fzeitinc;
        const LeakPosition at = leakposition(pa, delay);
        double sigma = peakPositionSigma(st, pa, top, p, passes, groups, turns);
        // Where the phase is not that of a pure delay, the carrier's peak is
        // off the delay by up to about twice what the delays across the band
        // disagree: the ± takes that in. (The envelope's delay placed the
        // leak no better on the generated scenes.)
        if (phase.nonlinear) sigma = std::hypot(sigma, kPhaseSpreadScale * phase.spreadSamples);
        fields["delay_fine_s"] = number(delay);
        fields["distance_ch1_fine_m"] = number(at.fd1);
        fields["distance_ch2_fine_m"] = number(at.fd2);
        fields["distance_uncertainty_m"] = number(positionUncertainty(pa, delay, float(sigma) * pa.fzeitinc));
    }
    // The system's own peak, the highest of the whole curve, lies where no
    // point of the pipe can give it.
    const bool outside =
        !p.flat && std::fabs(double(er.fkkfdelth[k][v])) > double(pa.fgeslaufzeit) + double(pa.fzeitinc);
    // Both curves come from the same spectra: when the correlation and the
    // TOP function put the leak's peak more than 1 % of the stretch apart,
    // the result depends on the weighting (a tone's remains, a narrow band
    // that outweighs the rest) and is no more than one of two guesses. Both
    // are searched alike; the system's own peaks stand in where the other
    // curve was not evaluated or the stretch gives no search.
    const int corrVariant = v % 2, topVariant = corrVariant + 2;
    double apart = std::fabs(double(er.fkkfdelth[k][corrVariant]) - double(er.fkkfdelth[k][topVariant]));
    // The other curve needs a search of its own only where the stretch's
    // search moved the shown peak or the other's own peak lies beyond the
    // stretch; elsewhere both searches find the curves' own peaks.
    const double limit = double(pa.fgeslaufzeit) + kStretchSearchMarginSamples * double(pa.fzeitinc);
    const int otherVariant = top ? corrVariant : topVariant;
    const bool moved = peakIndex != er.ikkfdelth[k][v] || !negated.empty();
    const std::vector<float>& other = top ? st.fkor : st.fkortop;
    if (search.found && other.size() >= points && (moved || std::fabs(double(er.fkkfdelth[k][otherVariant])) > limit)) {
        const StretchSearch otherSearch =
            searchStretch(std::span<const float>(other.data(), points), int32_t(zero), reach);
        if (otherSearch.found) apart = double(std::abs(peakIndex - otherSearch.index)) * double(pa.fzeitinc);
    }
    const bool curvesDisagree = !p.flat && apart > std::max(kCurvesApartFraction * double(pa.fgeslaufzeit) * 2.0,
                                                            1.5 * double(pa.fzeitinc));
    fields["peak_ambiguous"] = p.ambiguous || noCoherentSignal || curvesDisagree;
    fields["second_peak_ratio"] = p.flat ? Json(nullptr) : number(float(p.secondPeakRatio));
    fields["correlation_flat"] = p.flat;
    fields["outside_stretch"] = outside;
    fields["polarity_inverted"] = !p.flat && !negated.empty();
    fields["source_beyond_sensor"] = p.flat ? 0 : search.sourceBeyondSensor;
    fields["phase_nonlinear"] = phase.nonlinear;
    fields["cycle_ambiguous"] = !p.flat && p.cycleAmbiguous;
    fields["no_coherent_signal"] = noCoherentSignal;
    fields["curves_disagree"] = curvesDisagree;
    fields["band_coherence"] = Json{{"mean", number(float(coherence.mean))},
                                    {"noise", number(float(coherence.noiseLevel))},
                                    {"at_peak", number(float(coherence.atPeak))},
                                    {"at_peak_noise", number(float(coherence.atPeakNoise))}};
    fields["peaks"] = p.flat ? Json::array() : peaksJson(pa, signedCurve, median);
    // After the integer result they refine.
    insertAfter(j, "distance_ch2_m", fields);
}

void addPositionBudget(const TParameterStruct& pa, const PositionBudgetInputs& inputs, Json& j) {
    const Json& delay = j.contains("delay_fine_s") ? j["delay_fine_s"] : Json();
    const Json& delayTerm = j.contains("distance_uncertainty_m") ? j["distance_uncertainty_m"] : Json();
    Json terms{{"delay_m", nullptr}, {"velocity_m", nullptr}, {"length_m", nullptr}, {"total_m", nullptr}};
    if (delay.is_number() && delayTerm.is_number()) {
        const PositionBudget b = positionBudget(pa, delay.get<float>(), delayTerm.get<double>(), inputs);
        terms = Json{{"delay_m", number(float(b.delay_m))},
                     {"velocity_m", number(float(b.velocity_m))},
                     {"length_m", number(float(b.length_m))},
                     {"total_m", number(float(b.total_m))}};
    }
    insertAfter(j, "distance_uncertainty_m", Json{{"uncertainty", terms}});
}

namespace {

// "the sound velocity (1.02 m)": the budget's largest term for a person.
std::string largestTermText(const Json& u) {
    const std::pair<const char*, const char*> terms[] = {
        {"velocity_m", "the sound velocities"}, {"length_m", "the lengths"}, {"delay_m", "the delay"}};
    const char* best = nullptr;
    float largest = -1.0f;
    for (const auto& [key, name] : terms)
        if (u[key].is_number() && u[key].get<float>() > largest) largest = u[key].get<float>(), best = name;
    return best ? std::string(best) + " (" + fixed(largest, decimalsFor(largest)) + " m)" : "";
}

}  // namespace

std::string precisionText(const Json& j) {
    if (j.value("correlation_flat", false)) return "The correlation is flat: it has no peak and gives no leak position\n";
    std::string text;
    if (j.contains("distance_ch1_fine_m") && j["distance_ch1_fine_m"].is_number() &&
        j["distance_uncertainty_m"].is_number()) {
        const float u = j["distance_uncertainty_m"].get<float>();
        const int decimals = decimalsFor(u);
        text = "Interpolated: " + fixed(j["distance_ch1_fine_m"].get<float>(), decimals) + " m +- " +
               fixed(u, decimals) + " m from channel 1 (the delay's scatter)\n";
    }
    if (j.contains("uncertainty") && j["uncertainty"]["total_m"].is_number()) {
        const Json& u = j["uncertainty"];
        const float total = u["total_m"].get<float>();
        text += "Position +- " + fixed(total, decimalsFor(total)) + " m in all, most from " + largestTermText(u) + "\n";
    }
    if (j.value("no_coherent_signal", false))
        text += "No coherent signal: the band's coherence does not rise above that of independent noise\n";
    else if (j.value("curves_disagree", false))
        text += "Ambiguous: the correlation and the TOP function place the leak apart; the position depends on the weighting\n";
    else if (j.value("peak_ambiguous", false))
        text += "Ambiguous: another peak is nearly as high; the position is a guess between them\n";
    if (j.value("outside_stretch", false))
        text += "Outside the stretch: the highest peak's delay is longer than the pipe allows; the position is the "
                "highest peak within the stretch\n";
    if (j.value("cycle_ambiguous", false))
        text += "Cycle ambiguous: a neighbouring cycle of the carrier stands nearly as high; the +- holds only for the "
                "cycle chosen\n";
    if (j.value("phase_nonlinear", false))
        text += "Phase not linear: the pipe or the sensors bend the phase (dispersion, sensors of different kinds); "
                "the +- includes how far the delays across the band disagree\n";
    if (j.value("polarity_inverted", false))
        text += "Inverted polarity: the sensors' signals are of opposite sign; the leak is a minimum of the curve\n";
    if (const int sensor = j.value("source_beyond_sensor", 0); sensor == 1 || sensor == 2)
        text += "A source at or beyond channel " + std::to_string(sensor) +
                ": its peak stands at the stretch's whole travel time and is no leak; the position is the highest "
                "peak strictly inside the stretch, where there is one\n";
    return text;
}

std::string resultText(const ProgramState& st, bool analysisRan, bool flat) {
    const TParameterStruct& pa = st.parameterStruct;
    const TErgebnisStruct& er = st.ergebnisStruct;
    const int k = shownKind(pa), v = shownVariant(pa);
    std::ostringstream out;
    float total = pa.flae[sectionCount(pa) - 1][sectionCount(pa) - 1][k];
    const std::string stretch = "stretch " + fixed(total, 2) + " m in " + std::to_string(sectionCount(pa)) +
                                (sectionCount(pa) == 1 ? " section\n" : " sections\n");
    if (!std::isfinite(er.fd1h[k][v]) || !std::isfinite(er.fd2h[k][v]))
        out << "No leak position: the delay gives none on this pipe; " << stretch;
    else if (flat)
        out << "No leak position: the correlation has no peak; " << stretch;
    else
        out << "Leak at " << fixed(er.fd1h[k][v], 2) << " m from channel 1 (yellow), " << fixed(er.fd2h[k][v], 2)
            << " m from channel 2 (green); " << stretch;
    out << "Delay " << fixed(er.fkkfdelth[k][v] * 1000.0f, 3) << " ms (peak at sample " << er.ikkfdelth[k][v]
        << ", zero delay at " << pa.uiberechsegd4 << ") from the " << (pa.ucsteuer[steuer::kResultCurve] ? "TOP" : "correlation")
        << " function, " << kindName(k) << " correlation\n";
    out << "Band " << fixed(er.fugr[k][v], 1) << " - " << fixed(er.fogr[k][v], 1) << " Hz, "
        << (pa.ucsteuer[steuer::kWindow] ? "Hanning" : "rectangle") << " window; ";
    if (pa.imittelungen >= 0)
        out << pa.imittelungen << " passes";
    else
        out << "passes not recorded (handheld value " << pa.imittelungen << ")";
    out << " at " << fixed(pa.frechfreq, 1) << " Hz, " << pa.uiberechpkte << " points\n";
    if (analysisRan)
        out << "Quality " << fixed(st.fbewertkkfopt[bewert::kScore1], 2) << " (automatic filter, second and third peak "
            << fixed(st.fbewertkkfopt[bewert::kScore2], 2) << ", " << fixed(st.fbewertkkfopt[bewert::kScore3], 2) << ")\n";
    return out.str();
}

Json recordsJson(const ProgramState& st) {
    const TParameterStruct& pa = st.parameterStruct;
    auto date = [](const lc::date& d) {
        char t[32];
        std::snprintf(t, sizeof t, "%04d-%02u-%02u", d.da_year, unsigned(d.da_mon), unsigned(d.da_day));
        return std::string(t);
    };
    auto time = [](const tzeit& z) {
        char t[32];
        std::snprintf(t, sizeof t, "%02d:%02d:%02d", z.istd, z.imin, z.isec);
        return std::string(t);
    };
    auto text = [](const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); };
    const auto& p = st.MessprotokollStruct;
    Json options = Json::array();
    for (uint8_t b : pa.ucsteuer) options.push_back(b);
    Json j = resultJson(st, false);
    j["date"] = date(st.messdatum);
    j["start"] = time(st.zeitstart);
    j["stop"] = time(st.zeitstop);
    j["gains"] = {{"channel1", number(pa.fverstgelb)}, {"channel2", number(pa.fverstgruen)}};
    j["options"] = options;
    j["protocol"] = {{"contractor", {text(p.cne1, 81), text(p.cne2, 81), text(p.cne3, 81)}},
                     {"client", {text(p.cge1, 81), text(p.cge2, 81), text(p.cge3, 81)}},
                     {"point_channel1", {text(p.cmp1, 41), text(p.cmp2, 41)}},
                     {"point_channel2", {text(p.cmp3, 41), text(p.cmp4, 41)}},
                     {"place", text(p.csta, 27)},
                     {"operator", text(p.cnam, 27)},
                     {"comment", text(p.cbem, 1200)}};
    return j;
}

std::string recordsText(const ProgramState& st) {
    Json j = recordsJson(st);
    std::ostringstream out;
    out << "Measured " << j["date"].get<std::string>() << " " << j["start"].get<std::string>() << " - "
        << j["stop"].get<std::string>() << "\n";
    out << resultText(st, false);
    out << "Gains " << fixed(st.parameterStruct.fverstgelb, 1) << " (yellow), "
        << fixed(st.parameterStruct.fverstgruen, 1) << " (green)\n";
    for (const auto& [key, value] : j["protocol"].items()) {
        std::string line;
        if (value.is_array()) {
            for (const auto& part : value)
                if (!part.get<std::string>().empty()) line += (line.empty() ? "" : " / ") + part.get<std::string>();
        } else {
            line = value.get<std::string>();
        }
        if (!line.empty()) out << key << ": " << line << "\n";
    }
    return out.str();
}

}  // namespace lc::cli
