// SPDX-License-Identifier: GPL-3.0-or-later
// A stored measurement recomputed with other settings, as evaluate does.
#include <memory>
#include <optional>

#include "app/frequency_analysis_command.h"
#include "app/measurement_io.h"
#include "app/startup.h"
#include "engine/apply_settings.h"
#include "engine/engine.h"
#include "engine/reported_result.h"
#include "engine/settings_check.h"
#include "files/measurement_file.h"
#include "records/steuer.h"

namespace lc::engine {

std::unique_ptr<ProgramState> openStored(const std::string& path, std::string& error) {
    auto st = std::make_unique<ProgramState>();
    prepareHeadlessState(*st);
    if (int result = openMeasurement(*st, path); result != kMessOk) {
        error = path + ": " + messFileResultText(result);
        return nullptr;
    }
    return st;
}

Outcome evaluateStored(const std::string& path, const Settings& settings) {
    std::string error;
    auto st = openStored(path, error);
    if (!st) return Outcome::failed(Failure::File, error);
    return evaluateMeasurement(*st, settings);
}

Outcome evaluateMeasurement(ProgramState& st, const Settings& settings) {
    if (std::string problem = settingsProblem(settings); !problem.empty())
        return Outcome::failed(Failure::Usage, problem);
    const EvaluationSettings& e = settings.evaluation;
    TParameterStruct& pa = st.parameterStruct;
    if (std::string problem = bandSettingsProblem(e, pa); !problem.empty())
        return Outcome::failed(Failure::Usage, problem);
    applyEvaluationSettings(e, pa);
    applyBandSettings(e, pa);
    const bool analysis = e.autoFilter;
    if (analysis) {
        // The manual band's slots hold their own result, then the analysis
        // searches the band on the measurement as now described.
        recomputeManualBand(st);
        st.palaS = pa;
        st.erlaS = st.ergebnisStruct;
        frequenzanalyse(st);
    } else {
        recomputeMeasurement(st);
    }
    std::optional<CoherentBand> coherent;
    if (e.coherentBand) coherent = applyCoherentBand(st);
    // Edited pipe data make the shown result a recomputed one, not yet saved.
    pa.ucsteuer[steuer::kSaveState] = steuer::kEditedUnsaved;
    Outcome outcome = reportedOutcome(st, analysis, settings.outFile, budgetInputs(e, pa));
    if (e.coherentBand && outcome.result) noteCoherentBand(coherent, outcome);
    return outcome;
}

}  // namespace lc::engine
