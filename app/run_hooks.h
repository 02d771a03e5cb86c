// SPDX-License-Identifier: GPL-3.0-or-later
// What a front end adds to a measurement run: serving its events between the
// steps of a pass, drawing, status texts and questions. Every hook may be
// left empty; a run without a window then goes on with sensible answers.
#pragma once

#include <functional>
#include <string>

#include "app/program_state.h"
#include "dsp/frequency_analysis.h"
#include "view/status_codes.h"

namespace lc {

// A message box the run asks for: caption and body as texts, and whether it
// asks Yes/No (the answer is true for Yes) or only confirms with OK.
struct RunMessage {
    int captionId = 0;
    std::string caption;
    std::string text;
    bool askYesNo = false;
};

struct RunHooks {
    // Serves every waiting event (Stop, Continue, painting) and returns; the
    // run calls it twice per pass and while a manual disturbance pause lasts.
    // Without it a manual pause ends at once, as if Continue were chosen.
    std::function<void()> pumpEvents;
    // The status line under a status code (a StatusCode).
    std::function<void(int statusCode)> showStatus;
    // bshowstart, bshowstop, bshowfort or the menu state changed.
    std::function<void()> commandsChanged;
    // The progress bar PmessdauS changed.
    std::function<void()> showProgress;
    // The level bars, after every disturbance check.
    std::function<void()> showLevels;
    // A run or the assistant's measurement begins: the display timer stops,
    // the radio symbols are drawn.
    std::function<void()> runStarting;
    // The command is over: the display timer runs again, everything is repainted.
    std::function<void()> runEnded;
    // After every batch: both noise curves with their axes (the block means
    // are already taken off the samples shown).
    std::function<void()> afterBatch;
    // After every evaluation: curves, result panel and pipe diagram.
    std::function<void()> afterEvaluation;
    // The measurement frame (and the pipe) anew.
    std::function<void()> drawMeasurementFrame;
    // The edit controls into the pipe data of parameterStruct, and back.
    std::function<void()> takeOverEditFields;
    std::function<void(const TParameterStruct&)> fillEditFields;
    // The frequency analysis chose a curve: 0 correlation, 1 TOP function
    // (the menu ticks follow it).
    std::function<void(int curve)> curveChosen;
    // The three numbered result cursors of the analysis, after the
    // assistant's measurement.
    std::function<void()> placeAnalysisCursors;
    // A message box; without it a question is answered No.
    std::function<bool(const RunMessage&)> message;
    // Redraws during the frequency analysis.
    FrequencyAnalysisHooks analysis;
};

}  // namespace lc
