// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/result_json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace lc::engine {
namespace {

using Json = nlohmann::ordered_json;

// Shorthand for the public jsonNumber defined further down, so that a value that is not finite
// turns into null here as well.
Json number(float v) { return jsonNumber(v); }

// Only 1 selects TOP; whatever else the option byte or the analysis holds reads as the
// correlation.
const char* curveName(int c) { return c == 1 ? "top" : "corr"; }
const char* windowName(int w) { return w == 1 ? "hanning" : "rect"; }

Json pairOf(const std::array<float, 2>& v) { return Json::array({number(v[0]), number(v[1])}); }

Json variantJson(const VariantResult& v) {
    return Json{{"peak_index", v.peakIndex},
                {"delay_s", number(v.delay_s)},
                {"distance_ch1_m", number(v.distanceCh1_m)},
                {"distance_ch2_m", number(v.distanceCh2_m)},
                {"band_hz", pairOf(v.band_hz)}};
}

// Starts from an explicit array so that a record without sections prints [] and not null.
Json sectionsJson(const std::vector<Section>& sections) {
    Json list = Json::array();
    for (const Section& s : sections)
        list.push_back({{"length_m", number(s.length_m)}, {"velocity_mps", number(s.velocity_mps)}});
    return list;
}

// Quality and positions share one order: entry i of both belongs to the same peak.
Json analysisJson(const AnalysisResult& a) {
    Json positions = Json::array();
    for (float p : a.positions_m) positions.push_back(number(p));
    return Json{{"curve", curveName(a.curve)},
                {"window", windowName(a.window)},
                {"band_bins", Json::array({a.bandBins[0], a.bandBins[1]})},
                {"quality", Json::array({number(a.quality[0]), number(a.quality[1]), number(a.quality[2])})},
                {"positions_m", positions}};
}

// Writes into the caller's object, not a nested one, so its keys must differ from those resultJson
// sets itself: an equal key would overwrite the value already there.
void addPrecision(const PrecisionResult& p, const std::optional<UncertaintyBudget>& budget, Json& j) {
    j["delay_fine_s"] = number(p.delayFine_s);
    j["distance_ch1_fine_m"] = number(p.distanceCh1Fine_m);
    j["distance_ch2_fine_m"] = number(p.distanceCh2Fine_m);
    j["distance_uncertainty_m"] = number(p.distanceUncertainty_m);
    // Without a budget the key is left out altogether; a budget whose terms are not finite still
    // appears, with null terms.
    if (budget)
        j["uncertainty"] = Json{{"delay_m", number(budget->delay_m)},
                                {"velocity_m", number(budget->velocity_m)},
                                {"length_m", number(budget->length_m)},
                                {"total_m", number(budget->total_m)}};
    j["peak_ambiguous"] = p.peakAmbiguous;
    j["second_peak_ratio"] = number(p.secondPeakRatio);
    j["correlation_flat"] = p.correlationFlat;
    j["outside_stretch"] = p.outsideStretch;
    j["polarity_inverted"] = p.polarityInverted;
    j["source_beyond_sensor"] = p.sourceBeyondSensor;
    j["phase_nonlinear"] = p.phaseNonlinear;
    j["cycle_ambiguous"] = p.cycleAmbiguous;
    j["no_coherent_signal"] = p.noCoherentSignal;
    j["curves_disagree"] = p.curvesDisagree;
    j["band_coherence"] = Json{{"mean", number(p.bandCoherence.mean)},
                               {"noise", number(p.bandCoherence.noise)},
                               {"at_peak", number(p.bandCoherence.atPeak)},
                               {"at_peak_noise", number(p.bandCoherence.atPeakNoise)}};
    // A flat curve lists no peaks and still prints an empty array.
    Json peaks = Json::array();
    for (const PeakResult& peak : p.peaks)
        peaks.push_back(Json{{"peak_index", peak.peakIndex},
                             {"delay_s", number(peak.delay_s)},
                             {"distance_ch1_m", number(peak.distanceCh1_m)},
                             {"distance_ch2_m", number(peak.distanceCh2_m)},
                             {"relative_height", number(peak.relativeHeight)}});
    j["peaks"] = peaks;
}

}  // namespace

// Nine significant digits are enough to tell any two floats apart. Widened directly, 0.1f would
// print as 0.10000000149011612; through the text "0.100000001" it becomes the double that prints
// just that. The finite check comes first because the text of a NaN or infinity would be read back
// as one.
Json jsonNumber(float v) {
    if (!std::isfinite(v)) return Json(nullptr);
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return Json(std::strtod(text, nullptr));
}

// A kind outside 0 to 2 is named cross, so the table is never read out of bounds.
const char* kindName(int k) {
    static const char* names[] = {"cross", "auto1", "auto2"};
    return k >= 0 && k < 3 ? names[k] : "cross";
}

// The ordered JSON type keeps keys in the order of their first assignment, so moving a statement
// here changes the printed order.
Json resultJson(const Result& r) {
    Json j;
    j["sampling_hz"] = number(r.sampling_hz);
    j["board_hz"] = number(r.board_hz);
    j["fft_points"] = r.fftPoints;
    // Zero passes stay 0. A count of -3 gives null here and -3 under device_passes further down.
    j["passes"] = r.passes >= 0 ? Json(r.passes) : Json(nullptr);
    if (r.suppression)
        j["suppression"] = {{"blocks_read", r.suppression->blocksRead},
                            {"blocks_dropped", r.suppression->blocksDropped}};
    j["kind"] = kindName(r.kind);
    j["sections"] = sectionsJson(r.sections);
    j["transit_s"] = number(r.transit_s);
    j["curve"] = curveName(r.curveOption);
    j["window"] = windowName(r.windowOption);
    j["band_hz"] = pairOf(r.band_hz);
    j["band_bins"] = Json::array({r.bandBins[0], r.bandBins[1]});
    // A search that found no band prints found as false without an excess; no key at all means the
    // record holds no search.
    if (r.coherentBand) {
        Json field{{"found", r.coherentBand->found}};
        if (r.coherentBand->found) field["excess"] = r.coherentBand->excess;
        j["coherent_band"] = field;
    }
    if (r.excludedLines_hz) {
        // An empty list of lines prints as [], which stays distinct from the missing key.
        Json list = Json::array();
        for (const auto& line : *r.excludedLines_hz) list.push_back(pairOf(line));
        j["excluded_lines_hz"] = list;
    }
    j["peak_index"] = r.shown.peakIndex;
    j["delay_s"] = number(r.shown.delay_s);
    j["distance_ch1_m"] = number(r.shown.distanceCh1_m);
    j["distance_ch2_m"] = number(r.shown.distanceCh2_m);
    // The budget is written only along with the precision; on its own it would not appear.
    if (r.precision) addPrecision(*r.precision, r.uncertainty, j);
    Json variants = Json::array();
    // The entries carry no name: readers tell the four apart by position, so the array's order
    // must stay.
    for (const VariantResult& v : r.variants) variants.push_back(variantJson(v));
    j["variants"] = variants;
    // The handheld writes a negative number where it kept no count.
    if (r.passes < 0) j["device_passes"] = r.passes;
    if (r.analysis) j["analysis"] = analysisJson(*r.analysis);
    if (r.writtenFile) j["file"] = *r.writtenFile;
    return j;
}

}  // namespace lc::engine
