// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/pipe_velocity_form.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/config_dir.h"
#include "platform/ini_file.h"
#include "records/steuer.h"
#include "records/text_ids.h"
#include "view/format.h"
#include "view/language_vocabulary.h"

namespace lc {
namespace {

// The whole field as a number, with a decimal comma taken as a point.
std::optional<double> fieldNumber(std::string text) {
    // Only the separator changes: "12,5" becomes "12.5", while "1.234,5" becomes "1.234.5" and
    // fails below, because the conversion stops at the second point.
    for (char& c : text)
        if (c == ',') c = '.';
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so a leftover ERANGE would reject a
    // good number.
    errno = 0;
    const double v = std::strtod(text.c_str() + first, &end);
    while (end && *end == ' ') ++end;
    // Refuses a field without a number, one with text after it ("110 mm"), a value out of range,
    // and the "inf" and "nan" that strtod accepts. Trailing blanks were skipped above and do no
    // harm.
    if (end == text.c_str() + first || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// The velocities the pipe fields take.
constexpr double kFieldVelocityMin = 150.0, kFieldVelocityMax = 2000.0;

}  // namespace

// The checks run from the typed text to the physical result, and the first failure sets `problem`
// and returns. `estimate` is filled only at the end, so its presence alone tells callers that
// every check passed.
PipeVelocityOutcome computePipeVelocity(const PipeVelocityFields& f) {
    PipeVelocityOutcome out;
    const PipeMaterial* material = findPipeMaterial(f.material);
    const std::optional<double> od = fieldNumber(f.outerDiameter), wall = fieldNumber(f.wall);
    const std::optional<double> temperature = fieldNumber(f.temperature);
    // An empty field ends here too; pipeVelocityText decides whether that is worth a message.
    if (!material || !od || !wall || !temperature) {
        out.problem = text::kPipeVelocityNotANumber;
        return out;
    }
    const std::optional<Fluid> water = lc::water(*temperature);
    if (!water) {
        out.problem = text::kPipeVelocityTemperature;
        return out;
    }
    // The fields are in millimetres, the wall calculation takes metres: 110 becomes 0.11.
    const PipeWall pipe{*od / 1000.0, *wall / 1000.0};
    // A wall that leaves no bore has its own text; every other wall problem shares the text for
    // unusable numbers.
    if (wallProblem(pipe) != WallProblem::None) {
        out.problem = wallProblem(pipe) == WallProblem::TooThick ? text::kPipeVelocityNoBore
                                                                 : text::kPipeVelocityNotANumber;
        return out;
    }
    const VelocityEstimate e = pipeVelocity(*water, *material, pipe);
    // Written as a negated range test so that a NaN velocity, for which both comparisons are
    // false, is refused as well.
    if (!(e.velocity >= kFieldVelocityMin && e.velocity <= kFieldVelocityMax)) {
        out.problem = text::kPipeVelocityOutsideFields;
        return out;
    }
    out.estimate = e;
    out.outerDiameterMm = *od;
    return out;
}

std::string pipeVelocityText(const ProgramTexts& texts, const TParameterStruct& pa, const PipeVelocityOutcome& outcome,
                             const PipeVelocityFields& fields) {
    const uint8_t language = pa.ucsteuer[steuer::kLanguage];
    auto line = [&](int32_t id) { return sprachtext(texts.tb, language, id, spracheintrag(id), 250); };
    // While diameter and wall are both blank the row stays silent, although the outcome holds a
    // problem; one typed field is enough to show it.
    if (!outcome.estimate)
        return blank(fields.outerDiameter) && blank(fields.wall) ? std::string() : line(outcome.problem);
    const VelocityEstimate& e = *outcome.estimate;
    return "= " + zahltoasc(0, float(e.velocity)) + " " + line(text::kUnitVelocity) + "  (" +
           zahltoasc(0, float(e.low)) + " - " + zahltoasc(0, float(e.high)) + ")";
}

namespace {

constexpr const char* kSettingsFile = "leakcorr.ini";
constexpr const char* kSettingsSection = "PipeVelocity";
// Typed fields are short; a longer value is no input of this dialog.
constexpr std::size_t kLongestField = 16;

}  // namespace

std::array<PipeVelocityFields, 3> loadPipeVelocityFields() {
    std::array<PipeVelocityFields, 3> fields;
    IniFile ini;
    if (!ini.load(configDir() / kSettingsFile)) return fields;
    auto take = [&](std::string& field, const std::string& key) {
        // A missing or overlong value leaves the field untouched, so the default from
        // PipeVelocityFields remains.
        if (auto v = ini.value(kSettingsSection, key); v && v->size() <= kLongestField) field = *v;
    };
    for (std::size_t s = 0; s < fields.size(); ++s) {
        const std::string n = std::to_string(s + 1);
        std::string material;
        // Read into a local first: an unknown key then cannot replace the default material, and
        // only keys that findPipeMaterial knows reach the form.
        take(material, "Material" + n);
        if (const PipeMaterial* m = findPipeMaterial(material)) fields[s].material = m->key;
        take(fields[s].outerDiameter, "OuterDiameter" + n);
        take(fields[s].wall, "Wall" + n);
        // One water for the whole stretch.
        take(fields[s].temperature, "Temperature");
    }
    return fields;
}

bool savePipeVelocityFields(const std::array<PipeVelocityFields, 3>& fields) {
    IniFile ini;
    ini.load(configDir() / kSettingsFile);  // the file's other sections stay
    for (std::size_t s = 0; s < fields.size(); ++s) {
        const std::string n = std::to_string(s + 1);
        ini.setValue(kSettingsSection, "Material" + n, fields[s].material);
        ini.setValue(kSettingsSection, "OuterDiameter" + n, fields[s].outerDiameter);
        ini.setValue(kSettingsSection, "Wall" + n, fields[s].wall);
    }
    // One unnumbered key serves all sections, so only the first section's temperature is kept and
    // loading gives it to all three.
    ini.setValue(kSettingsSection, "Temperature", fields[0].temperature);
    std::filesystem::path dir;
    // The save is attempted only once the folder is there, and `dir` is filled by that call.
    return ensureConfigDir(&dir) && ini.save(dir / kSettingsFile);
}

std::string pipeMaterialName(const ProgramTexts& texts, const TParameterStruct& pa, const PipeMaterial& material) {
    return germanTexts(pa.ucsteuer[steuer::kLanguage], texts.tb) ? material.nameDe : material.name;
}

}  // namespace lc
