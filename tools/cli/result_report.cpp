// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/cli/result_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

#include "engine/result_json.h"
#include "engine/result_record.h"

namespace lc::cli {
namespace {

using Json = nlohmann::ordered_json;

// Record fields are packed: a JSON value takes a copy (+field), never a
// reference into the record.

Json number(float v) { return engine::jsonNumber(v); }
using engine::kindName;

// The largest float has 39 digits before the point, so with a sign and the few decimals used here
// the text fits the buffer.
std::string fixed(float v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, double(v));
    return text;
}

// Digits enough to show a ± of a few millimetres: at least two decimals,
// and the first significant digit of `v`.
int decimalsFor(float v) {
    // The negated comparison also catches NaN. Zero, negative and infinite values must stop here
    // too, as their logarithm has no finite value to convert to int.
    if (!(v > 0.0f) || !std::isfinite(v)) return 2;
    // For 0.004 the logarithm is about -2.4, its floor -3, so three decimals are shown. For 1.5
    // the floor is 0, which is raised to two.
    return std::clamp(int(-std::floor(std::log10(double(v)))), 2, 6);
}

// "the sound velocities (1.02 m)": the budget's largest term for a person.
std::string largestTermText(const engine::UncertaintyBudget& u) {
    // The order settles ties: the comparison below is strict, so of two equal terms the earlier
    // one is named.
    const std::pair<float, const char*> terms[] = {{u.velocity_m, "the sound velocities"},
                                                   {u.length_m, "the lengths"},
                                                   {u.delay_m, "the delay"}};
    const char* best = nullptr;
    // Starts below zero so that a term of exactly 0 can still be chosen; terms that are not finite
    // are passed over.
    float largest = -1.0f;
    for (const auto& [value, name] : terms)
        if (std::isfinite(value) && value > largest) largest = value, best = name;
    // The text is empty when none of the three terms is finite. The number's decimals follow its
    // own size, not that of the total.
    return best ? std::string(best) + " (" + fixed(largest, decimalsFor(largest)) + " m)" : "";
}

}  // namespace

// Builds the text in a fixed order: the refined position, the total uncertainty, then the
// warnings. A flat correlation returns early with its single line, since no position or warning
// about a peak would mean anything without a peak.
std::string precisionText(const engine::Result& r) {
    if (!r.precision) return "";
    const engine::PrecisionResult& p = *r.precision;
    if (p.correlationFlat) return "The correlation is flat: it has no peak and gives no leak position\n";
    std::string text;
    if (std::isfinite(p.distanceCh1Fine_m) && std::isfinite(p.distanceUncertainty_m)) {
        const float u = p.distanceUncertainty_m;
        // The uncertainty sets the decimals of both numbers, so the position shows no more digits
        // than its +- supports: 12.3456 with 0.004 gives "12.346 m +- 0.004 m".
        const int decimals = decimalsFor(u);
        text = "Interpolated: " + fixed(p.distanceCh1Fine_m, decimals) + " m +- " + fixed(u, decimals) +
               " m from channel 1 (the delay's scatter)\n";
    }
    // Independent of the interpolated line above: either can appear without the other.
    if (r.uncertainty && std::isfinite(r.uncertainty->total_m)) {
        const float total = r.uncertainty->total_m;
        text += "Position +- " + fixed(total, decimalsFor(total)) + " m in all, most from " +
                largestTermText(*r.uncertainty) + "\n";
    }
    // These three exclude each other and the first that holds wins, so a record without a coherent
    // signal is not also called ambiguous. The flags after them are tested one by one and can add
    // further lines.
    if (p.noCoherentSignal)
        text += "No coherent signal: the band's coherence does not rise above that of independent noise\n";
    else if (p.curvesDisagree)
        text +=
            "Ambiguous: the correlation and the TOP function place the leak apart; the position depends on the "
            "weighting\n";
    else if (p.peakAmbiguous)
        text += "Ambiguous: another peak is nearly as high; the position is a guess between them\n";
    if (p.outsideStretch)
        text +=
            "Outside the stretch: the highest peak's delay is longer than the pipe allows; the position is the "
            "highest peak within the stretch\n";
    if (p.cycleAmbiguous)
        text +=
            "Cycle ambiguous: a neighbouring cycle of the carrier stands nearly as high; the +- holds only for the "
            "cycle chosen\n";
    if (p.phaseNonlinear)
        text +=
            "Phase not linear: the pipe or the sensors bend the phase (dispersion, sensors of different kinds); "
            "the +- includes how far the delays across the band disagree\n";
    if (p.polarityInverted)
        text += "Inverted polarity: the sensors' signals are of opposite sign; the leak is a minimum of the curve\n";
    // Only 1 and 2 name a channel; any other value adds no line.
    if (const int sensor = p.sourceBeyondSensor; sensor == 1 || sensor == 2)
        text += "A source at or beyond channel " + std::to_string(sensor) +
                ": its peak stands at the stretch's whole travel time and is no leak; the position is the highest "
                "peak strictly inside the stretch, where there is one\n";
    return text;
}

// Writes the variant the record holds as shown. Delay, band and sampling lines follow even when
// there is no leak position, so a person can still see what the result rests on.
std::string resultText(const engine::Result& r) {
    const engine::VariantResult& shown = r.shown;
    const bool flat = r.precision && r.precision->correlationFlat;
    const std::size_t sections = r.sections.size();
    std::ostringstream out;
    const std::string stretch = "stretch " + fixed(r.stretch_m, 2) + " m in " + std::to_string(sections) +
                                (sections == 1 ? " section\n" : " sections\n");
    // Distances that are not finite are tested first, so that reason is given even when the
    // correlation is flat as well. Both distances must be finite for a position to be printed.
    if (!std::isfinite(shown.distanceCh1_m) || !std::isfinite(shown.distanceCh2_m))
        out << "No leak position: the delay gives none on this pipe; " << stretch;
    else if (flat)
        out << "No leak position: the correlation has no peak; " << stretch;
    else
        out << "Leak at " << fixed(shown.distanceCh1_m, 2) << " m from channel 1 (yellow), "
            << fixed(shown.distanceCh2_m, 2) << " m from channel 2 (green); " << stretch;
    // The delay is held in seconds and printed in milliseconds: 0.0125 becomes 12.500.
    out << "Delay " << fixed(shown.delay_s * 1000.0f, 3) << " ms (peak at sample " << shown.peakIndex
        << ", zero delay at " << r.zeroDelayIndex << ") from the " << (r.curveOption ? "TOP" : "correlation")
        << " function, " << kindName(r.kind) << " correlation\n";
    out << "Band " << fixed(shown.band_hz[0], 1) << " - " << fixed(shown.band_hz[1], 1) << " Hz, "
        << (r.windowOption ? "Hanning" : "rectangle") << " window; ";
    // A negative number cannot count passes, so it is printed as the raw stored value instead;
    // zero still counts as recorded.
    if (r.passes >= 0)
        out << r.passes << " passes";
    else
        out << "passes not recorded (handheld value " << r.passes << ")";
    out << " at " << fixed(r.sampling_hz, 1) << " Hz, " << r.fftPoints << " points\n";
    if (r.analysis)
        out << "Quality " << fixed(r.analysis->quality[0], 2) << " (automatic filter, second and third peak "
            << fixed(r.analysis->quality[1], 2) << ", " << fixed(r.analysis->quality[2], 2) << ")\n";
    return out.str();
}

// Joins the parts in the order a person reads them. The file and the suppression are optional in
// the record, and each adds its line only when present.
std::string reportText(const engine::Result& r) {
    std::string text = resultText(r) + precisionText(r);
    if (r.writtenFile) text += "Written to " + *r.writtenFile + "\n";
    if (r.suppression)
        text += "Disturbance suppression: " + std::to_string(r.suppression->blocksDropped) + " of " +
                std::to_string(r.suppression->blocksRead) +
                " blocks dropped as louder than the recording's usual level\n";
    return text;
}

// Starts from the engine's JSON of the result and adds what only the stored records hold. The JSON
// type keeps the order of insertion, so the order of the assignments below is the order of the
// output, and recordsText() relies on it for the protocol lines.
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
    // A field may be filled to its last byte with no terminator, so the length is bounded by the
    // field's size. The sizes passed below must therefore match the arrays in the record.
    auto text = [](const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); };
    const auto& p = st.MessprotokollStruct;
    Json options = Json::array();
    // Each byte is pushed as a number, not as a character.
    for (uint8_t b : pa.ucsteuer) options.push_back(b);
    Json j = engine::resultJson(engine::resultRecord(st, false));
    j["date"] = date(st.messdatum);
    j["start"] = time(st.zeitstart);
    j["stop"] = time(st.zeitstop);
    j["gains"] = {{"channel1", number(pa.fverstgelb)}, {"channel2", number(pa.fverstgruen)}};
    j["options"] = options;
    // Pairs that begin with a string become keys with values, while a list of plain strings stays
    // an array. recordsText() tells the two apart with is_array().
    j["protocol"] = {{"contractor", {text(p.cne1, 81), text(p.cne2, 81), text(p.cne3, 81)}},
                     {"client", {text(p.cge1, 81), text(p.cge2, 81), text(p.cge3, 81)}},
                     {"point_channel1", {text(p.cmp1, 41), text(p.cmp2, 41)}},
                     {"point_channel2", {text(p.cmp3, 41), text(p.cmp4, 41)}},
                     {"place", text(p.csta, 27)},
                     {"operator", text(p.cnam, 27)},
                     {"comment", text(p.cbem, 1200)}};
    return j;
}

// Takes date, times and protocol from recordsJson(), so both forms show the same converted text.
// The result lines come from a record built anew by the same call that recordsJson() uses.
std::string recordsText(const ProgramState& st) {
    Json j = recordsJson(st);
    std::ostringstream out;
    out << "Measured " << j["date"].get<std::string>() << " " << j["start"].get<std::string>() << " - "
        << j["stop"].get<std::string>() << "\n";
    out << resultText(engine::resultRecord(st, false));
    out << "Gains " << fixed(st.parameterStruct.fverstgelb, 1) << " (yellow), "
        << fixed(st.parameterStruct.fverstgruen, 1) << " (green)\n";
    for (const auto& [key, value] : j["protocol"].items()) {
        std::string line;
        if (value.is_array()) {
            // Empty parts are left out along with their separator: "A", "", "B" gives "A / B".
            for (const auto& part : value)
                if (!part.get<std::string>().empty()) line += (line.empty() ? "" : " / ") + part.get<std::string>();
        } else {
            line = value.get<std::string>();
        }
        // An entry with no text at all gets no line, not even its key.
        if (!line.empty()) out << key << ": " << line << "\n";
    }
    return out.str();
}

}  // namespace lc::cli
