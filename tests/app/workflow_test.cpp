// SPDX-License-Identifier: GPL-3.0-or-later
// The guided workflows without a window: the questions asked in order, the
// dialogs opened, the runs made, and the phase and step bytes they leave.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>

#include "app/assistant_commands.h"
#include "app/sound_velocity_workflow.h"
#include "records/steuer.h"
#include "records/text_ids.h"
#include "app/three_point_workflow.h"
#include "dialogs/assistant.h"
#include "dialogs/three_point_dialogs.h"
#include "tests/support/run_fixture.h"

namespace lc {
namespace {

using namespace steuer;

// A user who answers every message box by its text id (in turn when one is
// asked again), edits paS in the dialogs, and measures with scripted blocks.
struct ScriptedUser {
    explicit ScriptedUser(ProgramState& state) : st(state) {}
    // A reference: the state must outlive the user, and the dialogs and runs work directly on it.
    ProgramState& st;
    // Each answer is used up when given. Once a queue is empty, the default of the message hook
    // applies, so a question scripted with Yes, No gets the default the third time.
    std::map<int, std::deque<int>> answers;                        // text id -> answers in turn
    std::map<int, std::function<int(TParameterStruct&)>> dialogs;  // dialog id -> edit of paS
    // Text ids and dialog ids in the order they came up; the tests compare these lists to fix the
    // course of a dialogue.
    std::vector<int> asked, opened;
    std::vector<int32_t> delays{0};  // samples of the scripted leak, per run started (the last repeats)
    int starts = 0, continues = 0;
    // Makes startRun report failure after the run has been started, as if the window had been
    // closed meanwhile; the run still counts in starts.
    bool closeDuringRun = false;
    // The arguments of the latest checkMeasurementKind call; earlier calls are overwritten, so the
    // tests see the kind that is ticked at the end.
    bool standard = false, soundVelocity = false, threePoint = false;
    int saves = 0;
    // Declared before run, which takes its blocks from here: when the user goes out of scope, run
    // is destroyed first.
    std::unique_ptr<test::ScriptedBlocks> blocks;
    std::unique_ptr<MeasurementRun> run;

    // The hooks hold this object's address, so they may be used only while the user exists and
    // stays in place.
    WorkflowHooks hooks() {
        WorkflowHooks h;
        h.message = [this](int, int text, WorkflowButtons b, WorkflowIcon) {
            asked.push_back(text);
            // Looking up an unscripted text creates an empty queue, which leads to the default: Ok
            // for boxes with Ok or Ok/Cancel, No for the others. Unscripted notices are thus
            // accepted and unscripted offers declined.
            auto& queue = answers[text];
            if (queue.empty())
                return b == WorkflowButtons::Ok || b == WorkflowButtons::OkCancel ? int(kAnswerOk) : int(kAnswerNo);
            const int a = queue.front();
            queue.pop_front();
            return a;
        };
        // An edit works on paS, not on the parameters in force, so a workflow has to adopt the
        // values itself. A dialog without a script is cancelled.
        h.dialog = [this](int id) {
            opened.push_back(id);
            auto it = dialogs.find(id);
            return it == dialogs.end() ? int(kDialogCancel) : it->second(st.paS);
        };
        h.startRun = [this] {
            test::Scenario s;
            // The index stops at the last entry: with delays {80, 40} the first run gets 80, the
            // second 40, and a third would get 40 again.
            s.delay = delays[std::min<size_t>(size_t(starts), delays.size() - 1)];
            blocks = std::make_unique<test::ScriptedBlocks>(s);
            run = std::make_unique<MeasurementRun>(st, RunHooks{}, blocks->source());
            ++starts;
            run->start();
            return !closeDuringRun;
        };
        // Carries on with the run object made by startRun, so a workflow must have started a run
        // before it calls this.
        h.continueRun = [this] {
            ++continues;
            run->continueRun();
            return true;
        };
        h.checkMeasurementKind = [this](bool a, bool b, bool c) { standard = a, soundVelocity = b, threePoint = c; };
        // The result has no text id of its own here, so its caption marks its place in asked.
        // Returning true is the Yes that adopts the calculated velocity.
        h.threePointResult = [this](const ThreePointMessage&) {
            asked.push_back(text::kCaptionThreePoint);
            return true;
        };
        // Only counts; the save state byte stays as it was, so a workflow cannot read success from
        // it.
        h.save = [this] { ++saves; };
        return h;
    }
};

// The dialogs of a three-point measurement as a user fills them.
int enter(TParameterStruct& paS, void (*take)(TParameterStruct&, const std::string&), const char* text) {
    take(paS, text);
    return kDialogOk;
}

// Scripts the four dialogs for a run without a cancel; a test may replace single entries
// afterwards. The entered 800 differs from the 1000 m/s behind the scripted delays, so a result of
// 1000 cannot be the input handed back.
void fillThreePointDialogs(ScriptedUser& u, uint8_t movedChannel) {
    u.dialogs[kDialogThreePointVelocity] = [](TParameterStruct& p) { return enter(p, takeVelocity, "800"); };
    u.dialogs[kDialogThreePointLength] = [](TParameterStruct& p) { return enter(p, takeLength, "20"); };
    // The channel is captured by value because the lambda is called long after this function has
    // returned.
    u.dialogs[kDialogThreePointChannel] = [movedChannel](TParameterStruct& p) {
        chooseMovedChannel(p, movedChannel);
        return int(kDialogOk);
    };
    u.dialogs[kDialogThreePointNewLength] = [](TParameterStruct& p) { return enter(p, takeNewLength, "16"); };
}

// 20 m between the sensors, the leak 6 m from channel 1, 1000 m/s: the noise
// reaches channel 2 8 ms (80 samples at 10 kHz) after channel 1. With the
// green sensor moved to 16 m it is 4 ms (40 samples).
TEST(ThreePointWorkflow, TwoMeasurementsGiveLeakAndVelocity) {
    auto st = test::makeMediumStretch();
    ScriptedUser u(*st);
    fillThreePointDialogs(u, kThreePointMovedGreen);
    u.delays = {80, 40};
    // No asks for a fresh first measurement, which is why the velocity and length dialogs open as
    // well.
    u.answers[text::kThreePointUseShownAsFirst] = {kAnswerNo};
    // Yes continues the first run once and the question returns; No then ends it. That gives the
    // two entries in asked and the single continue below.
    u.answers[text::kThreePointContinueFirst] = {kAnswerYes, kAnswerNo};
    dreiPktMess(*st, u.hooks());

    EXPECT_EQ(u.opened, (std::vector<int>{kDialogThreePointVelocity, kDialogThreePointLength, kDialogThreePointChannel,
                                          kDialogThreePointNewLength}));
    // Continuing the second measurement is not scripted, so it gets the default answer; the count
    // of one continue shows that this did not prolong the run.
    EXPECT_EQ(u.asked, (std::vector<int>{text::kThreePointUseShownAsFirst, text::kThreePointContinueFirst,
                                         text::kThreePointContinueFirst, text::kThreePointMoveAChannel,
                                         text::kThreePointContinueSecond, text::kCaptionThreePoint}));
    EXPECT_EQ(u.starts, 2);
    EXPECT_EQ(u.continues, 1);
    const TParameterStruct& pa = st->parameterStruct;
    const TErgebnisStruct& er = st->ergebnisStruct;
    // The phase byte goes on naming the moved channel, and the step stays at the second
    // measurement, even though the run itself has ended.
    EXPECT_EQ(+pa.ucsteuer[kThreePointPhase], kThreePointMovedGreen);
    EXPECT_EQ(+pa.ucsteuer[kThreePointStep], kStepSecondRunning);
    EXPECT_EQ(+pa.ucsteuer[kRunState], kRunFromFile);
    EXPECT_TRUE(u.threePoint);
    EXPECT_EQ(+pa.flaenge3pkt[0], 20.0f);
    EXPECT_EQ(+pa.flaenge3pkt[1], 16.0f);
    // The length in force is now that of the second layout; the first one survives only in
    // flaenge3pkt[0].
    EXPECT_EQ(+pa.flaenge[0][0][0], 16.0f);
    const float fs = pa.frechfreq;
    // Noise that reaches channel 2 later is stored as a negative time: 80 samples at 10 kHz give
    // -0.008 s. The tolerance of 1e-6 s is a hundredth of a sample.
    EXPECT_NEAR(er.fkkfdelt3pkt[0], -80.0f / fs, 1e-6f);
    EXPECT_NEAR(er.fkkfdelt3pkt[1], -40.0f / fs, 1e-6f);
    EXPECT_EQ(+pa.ucsteuer[kThreePointOutcome], 2);  // between the sensors both times
    // Shortening the stretch by 20 - 16 = 4 m shortens the delay by 8 - 4 = 4 ms, and 4 m / 0.004
    // s = 1000 m/s.
    EXPECT_NEAR(er.fvschall3pkt, 1000.0f, 1.0f);
    // Distances refer to the second layout: (16 - 1000 * 0.004) / 2 = 6 m from channel 1, and 16 -
    // 6 = 10 m from the moved sensor.
    EXPECT_NEAR(er.fd1n, 6.0f, 0.01f);
    EXPECT_NEAR(er.fd2n, 10.0f, 0.01f);
    // Yes to the result adopted the velocity.
    EXPECT_EQ(+pa.fvschall[0][0][0], er.fvschall3pkt);

    // Chosen again without a Start in between: ***L is the new L1.
    ScriptedUser again(*st);
    // Cancelling at the first question starts no run, yet the lengths have already been moved up:
    // 16 passes from flaenge3pkt[1] to flaenge3pkt[0].
    again.answers[text::kThreePointUseShownAsFirst] = {kAnswerCancel};
    dreiPktMess(*st, again.hooks());
    EXPECT_EQ(+st->parameterStruct.flaenge3pkt[0], 16.0f);
    EXPECT_EQ(+st->parameterStruct.flaenge[0][0][0], 16.0f);
}

// The shown measurement serves as the first one, so its velocity and length are not asked for and
// the only run started is the second.
TEST(ThreePointWorkflow, YesToTheFirstQuestionSkipsTheFirstRun) {
    auto st = test::makeMediumStretch();
    ScriptedUser u(*st);
    fillThreePointDialogs(u, kThreePointMovedYellow);
    u.answers[text::kThreePointUseShownAsFirst] = {kAnswerYes};
    dreiPktMess(*st, u.hooks());
    EXPECT_EQ(u.opened, (std::vector<int>{kDialogThreePointChannel, kDialogThreePointNewLength}));
    // Only the first two questions are fixed here; what follows the second run is covered by the
    // test above.
    EXPECT_EQ(u.asked.front(), text::kThreePointUseShownAsFirst);
    EXPECT_EQ(u.asked[1], text::kThreePointMoveAChannel);
    EXPECT_EQ(u.starts, 1);
    EXPECT_EQ(+st->parameterStruct.ucsteuer[kThreePointPhase], kThreePointMovedYellow);
    EXPECT_EQ(+st->parameterStruct.ucsteuer[kThreePointStep], kStepSecondRunning);
}

TEST(ThreePointWorkflow, EveryWayOutEndsWithTheStandardMeasurement) {
    // Each case changes one answer in an otherwise complete script. The number of starts tells how
    // far the workflow came: 0 before the first run, 1 after it.
    struct Case {
        const char* name;
        std::function<void(ScriptedUser&)> script;
        int starts;
    };
    // Builds a script step that replaces one dialog by a cancel. The id is captured by value
    // because the returned lambda runs only inside the loop below.
    auto cancelDialog = [](int id) {
        return [id](ScriptedUser& u) { u.dialogs[id] = [](TParameterStruct&) { return int(kDialogCancel); }; };
    };
    const Case cases[] = {
        {"Cancel on using the shown measurement",
         [](ScriptedUser& u) { u.answers[text::kThreePointUseShownAsFirst] = {kAnswerCancel}; }, 0},
        {"Cancel in the velocity dialog", cancelDialog(kDialogThreePointVelocity), 0},
        {"Cancel in the length dialog", cancelDialog(kDialogThreePointLength), 0},
        {"a dialog that ends otherwise",
         [](ScriptedUser& u) { u.dialogs[kDialogThreePointLength] = [](TParameterStruct&) { return 0; }; }, 0},
        {"the window closes during the first run", [](ScriptedUser& u) { u.closeDuringRun = true; }, 1},
        {"Cancel on moving a channel",
         [](ScriptedUser& u) { u.answers[text::kThreePointMoveAChannel] = {kAnswerCancel}; }, 1},
        {"Cancel in the channel dialog", cancelDialog(kDialogThreePointChannel), 1},
        {"Cancel in the new-length dialog", cancelDialog(kDialogThreePointNewLength), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto st = test::makeMediumStretch();
        ScriptedUser u(*st);
        fillThreePointDialogs(u, kThreePointMovedGreen);
        u.answers[text::kThreePointUseShownAsFirst] = {kAnswerNo};
        // Runs after the standard answers are filled in, so that the entry of the case replaces
        // them.
        c.script(u);
        const float l1 = st->parameterStruct.flaenge[0][0][0];
        dreiPktMess(*st, u.hooks());
        EXPECT_EQ(u.starts, c.starts);
        EXPECT_EQ(+st->parameterStruct.ucsteuer[kThreePointPhase], kThreePointOff);
        EXPECT_EQ(+st->parameterStruct.ucsteuer[kThreePointStep], kStepNotStarted);
        EXPECT_TRUE(u.standard);
        EXPECT_FALSE(u.threePoint);
        // Leaving before any run must keep the old length. After a run the entered length may
        // already be in force, so it is not compared there.
        if (c.starts == 0) {
            EXPECT_EQ(+st->parameterStruct.flaenge[0][0][0], l1);
        }
    }
}

// Differs from the way out by Cancel: 0 is neither Ok nor Cancel, and at this late dialog it stops
// the workflow without resetting the phase and step or going back to the standard measurement.
TEST(ThreePointWorkflow, ADialogOfTheSecondMeasurementThatEndsOtherwiseKeepsTheLayout) {
    auto st = test::makeMediumStretch();
    ScriptedUser u(*st);
    fillThreePointDialogs(u, kThreePointMovedGreen);
    u.answers[text::kThreePointUseShownAsFirst] = {kAnswerYes};
    u.dialogs[kDialogThreePointNewLength] = [](TParameterStruct&) { return 0; };
    dreiPktMess(*st, u.hooks());
    // The shown measurement was taken as the first and the second was never reached, so no run has
    // started.
    EXPECT_EQ(u.starts, 0);
    EXPECT_EQ(st->parameterStruct.ucsteuer[kThreePointPhase], kThreePointMovedGreen);
    // The channel is already chosen, hence the moved phase, but the step still says that only the
    // first measurement exists.
    EXPECT_EQ(st->parameterStruct.ucsteuer[kThreePointStep], kStepFirstTaken);
    EXPECT_EQ(st->parameterStruct.ucsteuer[kRunState], kRunFromFile);
    EXPECT_TRUE(u.threePoint);
}

TEST(ThreePointWorkflow, OnlyOneSectionWithTheCrossCorrelation) {
    // Each pair breaks one precondition and leaves the other intact: a section count byte of 1
    // means two sections, and a kind byte other than 0 is refused as well.
    for (auto [byte, value] : {std::pair{kSectionCount, 1}, std::pair{kKind, 1}}) {
        auto st = test::makeMediumStretch();
        st->parameterStruct.ucsteuer[byte] = uint8_t(value);
        // Switched on beforehand to show that the refusal also ends the sound velocity mode.
        st->parameterStruct.ucsteuer[kSoundVelocityMode] = 1;
        ScriptedUser u(*st);
        dreiPktMess(*st, u.hooks());
        EXPECT_EQ(u.asked, std::vector<int>{text::kThreePointPreconditions});
        EXPECT_TRUE(u.opened.empty());
        EXPECT_TRUE(u.standard);
        EXPECT_EQ(+st->parameterStruct.ucsteuer[kSoundVelocityMode], 0);
    }
}

// The step byte is the same in every round, so only the phase decides which length is kept.
TEST(StandardMeasurement, TakesTheSecondLengthOnlyAfterASecondMeasurement) {
    for (uint8_t phase : {kThreePointOff, kThreePointFirst, kThreePointMovedYellow, kThreePointMovedGreen}) {
        SCOPED_TRACE(int(phase));
        auto st = test::makeMediumStretch();
        TParameterStruct& pa = st->parameterStruct;
        pa.ucsteuer[kThreePointPhase] = phase;
        pa.ucsteuer[kThreePointStep] = kStepSecondRunning;
        pa.ucsteuer[kSoundVelocityMode] = 1;
        pa.flaenge[0][0][0] = 20.0f;
        pa.flaenge3pkt[0] = 20.0f;
        pa.flaenge3pkt[1] = 16.0f;
        ScriptedUser u(*st);
        standardMessung(*st, u.hooks());
        // Relies on the order of the phase values: both moved phases must not lie below
        // kThreePointMovedYellow, while Off and First must. With a moved sensor 16 is kept,
        // otherwise 20.
        const float expected = phase >= kThreePointMovedYellow ? 16.0f : 20.0f;
        EXPECT_EQ(+pa.flaenge[0][0][0], expected);
        EXPECT_EQ(+pa.flaenge3pkt[0], expected);
        // The bytes are added as int and cannot be negative, so a sum of 0 means that all three
        // are 0.
        EXPECT_EQ(pa.ucsteuer[kThreePointPhase] + pa.ucsteuer[kThreePointStep] + pa.ucsteuer[kSoundVelocityMode], 0);
        EXPECT_TRUE(u.standard);
    }
}

TEST(SoundVelocityWorkflow, TheDialogueSwitchesTheModeOnOrLeavesTheStandard) {
    struct Case {
        const char* name;
        // Goes into the section count byte as it is: 0 is one section, 1 is two.
        uint8_t sections;
        std::map<int, std::deque<int>> answers;
        // The complete list of questions in order. Those without an entry in answers are met with
        // the default of ScriptedUser, which is how the plain notices are passed.
        std::vector<int> asked;
        bool modeOn;
    };
    // Declining the explanations switches the mode on at once, while Cancel at any of the scripted
    // questions leaves the standard measurement. Yes leads through the guided questions, whose
    // number depends on whether the shown measurement can be used.
    const Case cases[] = {
        {"two sections", 1, {}, {text::kSoundVelocityOneSectionOnly}, false},
        {"no explanations",
         0,
         {{text::kSoundVelocityOfferExplanation, {kAnswerNo}}},
         {text::kSoundVelocityOfferExplanation},
         true},
        {"cancelled at once",
         0,
         {{text::kSoundVelocityOfferExplanation, {kAnswerCancel}}},
         {text::kSoundVelocityOfferExplanation},
         false},
        {"the shown measurement is used",
         0,
         {{text::kSoundVelocityOfferExplanation, {kAnswerYes}}, {text::kSoundVelocityShownUsable, {kAnswerYes}}},
         {text::kSoundVelocityOfferExplanation, text::kSoundVelocityShownUsable, text::kSoundVelocityWhereLkIs,
          text::kSoundVelocityEnterLkAndClick},
         true},
        {"cancelled on entering Lk",
         0,
         {{text::kSoundVelocityOfferExplanation, {kAnswerYes}},
          {text::kSoundVelocityShownUsable, {kAnswerYes}},
          {text::kSoundVelocityEnterLkAndClick, {kAnswerCancel}}},
         {text::kSoundVelocityOfferExplanation, text::kSoundVelocityShownUsable, text::kSoundVelocityWhereLkIs,
          text::kSoundVelocityEnterLkAndClick},
         false},
        {"a new measurement",
         0,
         {{text::kSoundVelocityOfferExplanation, {kAnswerYes}}, {text::kSoundVelocityShownUsable, {kAnswerNo}}},
         {text::kSoundVelocityOfferExplanation, text::kSoundVelocityShownUsable, text::kSoundVelocitySetUpAsStandard,
          text::kSoundVelocityNeedsKnownLeak, text::kSoundVelocityV1BelowReal, text::kSoundVelocityWhereLkIs,
          text::kSoundVelocityEnterL1V1Lk},
         true},
        {"cancelled on the shown measurement",
         0,
         {{text::kSoundVelocityOfferExplanation, {kAnswerYes}}, {text::kSoundVelocityShownUsable, {kAnswerCancel}}},
         {text::kSoundVelocityOfferExplanation, text::kSoundVelocityShownUsable},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto st = test::makeMediumStretch();
        st->parameterStruct.ucsteuer[kSectionCount] = c.sections;
        // A three-point measurement is left open on purpose, so that switching the mode on has
        // something to clear.
        st->parameterStruct.ucsteuer[kThreePointPhase] = kThreePointFirst;
        ScriptedUser u(*st);
        u.answers = c.answers;
        vSchallMess(*st, u.hooks());
        EXPECT_EQ(u.asked, c.asked);
        EXPECT_EQ(+st->parameterStruct.ucsteuer[kSoundVelocityMode], c.modeOn ? 1 : 0);
        // Exactly one of the two kinds may be ticked, matching the mode byte.
        EXPECT_EQ(u.soundVelocity, c.modeOn);
        EXPECT_EQ(u.standard, !c.modeOn);
        if (c.modeOn) {
            EXPECT_EQ(+st->parameterStruct.ucsteuer[kThreePointPhase], kThreePointOff);
        }
        // The explanation dialog belongs to the guided start only.
        EXPECT_EQ(u.opened.size(), c.asked.size() > 1 && c.asked[1] == text::kSoundVelocityShownUsable ? 1u : 0u);
    }
}

TEST(AssistantCommands, StartTakesThePipeDataAndEndGivesTheMenusBack) {
    auto st = test::makeMediumStretch();
    TParameterStruct& pa = st->parameterStruct;
    const TParameterStruct before = pa;
    ScriptedUser cancel(*st);
    // No dialog is scripted for this user, so the hook answers Cancel.
    assiStart(*st, cancel.hooks());  // the dialog is cancelled
    EXPECT_EQ(cancel.opened, std::vector<int>{kDialogAssistant});
    EXPECT_EQ(+pa.ucsteuer[kAssistant], kAssistantOff);
    // Compares the whole record: a cancelled start may not change a single parameter byte.
    EXPECT_EQ(std::memcmp(&pa, &before, sizeof pa), 0);
    EXPECT_TRUE(st->bshowassistart);
    EXPECT_FALSE(st->bshowassiend);

    ScriptedUser ok(*st);
    ok.dialogs[kDialogAssistant] = [](TParameterStruct& p) {
        // The section count set in the dialog is adopted, whereas the shown curves are not left to
        // it: the start turns the coherence on and the spectrum off again.
        p.ucsteuer[kSectionCount] = 1;
        p.ucsteuer[kShowSpectrum1] = 1;
        return int(kDialogOk);
    };
    assiStart(*st, ok.hooks());
    EXPECT_EQ(+pa.ucsteuer[kAssistant], kAssistantMeasure);
    EXPECT_EQ(+pa.ucsteuer[kSectionCount], 1);
    EXPECT_EQ(+pa.ucsteuer[kShowCoherence], 1);
    EXPECT_EQ(pa.ucsteuer[kShowSpectrum1], 0);
    EXPECT_FALSE(st->bshowassistart);
    EXPECT_TRUE(st->bshowassiend);

    // Unsaved with Yes saves once, edited with No saves nothing, and a saved measurement is not
    // asked about, so its scripted Yes stays unused.
    for (auto [saveState, answer, saves] :
         {std::tuple{kUnsaved, kAnswerYes, 1}, std::tuple{kEditedUnsaved, kAnswerNo, 0},
          std::tuple{kSaved, kAnswerYes, 0}}) {
        SCOPED_TRACE(int(saveState));
        // assiEnd changes these flags, so each round sets them to the opposite of what is expected
        // afterwards; otherwise the second round would pass on the values of the first.
        st->bshowassiend = true;
        st->bshowstart = st->bshowfort = false;
        // The assistant byte is set in both the parameters and palaS, because ending has to clear
        // it in both.
        pa.ucsteuer[kAssistant] = st->palaS.ucsteuer[kAssistant] = kAssistantDone;
        pa.ucsteuer[kSaveState] = saveState;
        ScriptedUser end(*st);
        end.answers[text::kNotSaved] = {answer};
        assiEnd(*st, end.hooks());
        EXPECT_EQ(end.asked.size(), saveState == kSaved ? 0u : 1u);
        EXPECT_EQ(end.saves, saves);
        // Two bytes that cannot be negative add up to 0 only if both are 0.
        EXPECT_EQ(pa.ucsteuer[kAssistant] + st->palaS.ucsteuer[kAssistant], 0);
        EXPECT_EQ(+pa.ucsteuer[kRunState], kRunFromFile);
        EXPECT_TRUE(st->bshowstart && st->bshowassistart);
        EXPECT_FALSE(st->bshowfort || st->bshowstop || st->bshowassiend);
    }
}

}  // namespace
}  // namespace lc
