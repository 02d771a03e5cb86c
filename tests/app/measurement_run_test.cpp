// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/measurement_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/program_state.h"
#include "app/run_sound_velocity.h"
#include "records/text_ids.h"
#include "tests/support/run_fixture.h"

namespace lc {
namespace {

using test::Scenario;
using test::ScriptedBlocks;

// What the front end saw of a run.
struct Trace {
    std::vector<int32_t> batchEnds;    // ilauf after each batch
    std::vector<int32_t> evaluations;  // ilauf at each evaluation
    std::vector<int> statuses;
    int pumps = 0;
};

// Fixture for runs over scripted blocks. The run works on the state by reference, so a test may
// change st_ between start and continueRun. Tests that loop over cases call SetUp again for a
// fresh state and must then call makeRun, which binds a new run to it. SetUp does not clear
// trace_.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override { st_ = test::makeShortStretch(); }

    // A run component over the scripted blocks that records what it shows;
    // `pump` is the front end's event handling (empty: no window).
    MeasurementRun& makeRun(std::function<void(MeasurementRun&)> pump = {}) {
        RunHooks h;
        h.afterBatch = [this] { trace_.batchEnds.push_back(st_->ilauf); };
        h.afterEvaluation = [this] { trace_.evaluations.push_back(st_->ilauf); };
        h.showStatus = [this](int code) { trace_.statuses.push_back(code); };
        // With no handler the hook stays empty, which the run takes as having no window: a manual
        // disturbance then does not wait for Continue.
        if (pump)
            h.pumpEvents = [this, pump] {
                ++trace_.pumps;
                // run_ is looked up when the hook is called, not when it is captured, so the hook
                // can be built before the run exists.
                pump(*run_);
            };
        run_ = std::make_unique<MeasurementRun>(*st_, h, blocks_.source());
        return *run_;
    }

    int count(int status) const { return int(std::count(trace_.statuses.begin(), trace_.statuses.end(), status)); }
    // A delay of zero would peak at uiberechsegd4. Channel 2 lagging by kDelay samples moves the
    // peak down by that many places.
    int32_t peakIndex() const { return int32_t(st_->palaS.uiberechsegd4) - kDelay; }

    static constexpr int32_t kDelay = 20;
    std::unique_ptr<ProgramState> st_;
    ScriptedBlocks blocks_{Scenario{.delay = kDelay}};
    std::unique_ptr<MeasurementRun> run_;
    Trace trace_;
};

TEST_F(RunTest, NewRunDrawsAfterEveryBatchAndEvaluatesWhileMoreThanTwoPassesRemain) {
    bool menusClosedDuringRun = true;
    // The handler runs inside start(), so one pump with an open menu is enough to clear the flag
    // for good.
    MeasurementRun& run = makeRun(
        [&](MeasurementRun& r) { menusClosedDuringRun &= r.menuAccess() == MeasurementRun::MenuAccess::kNone; });
    run.start();

    EXPECT_TRUE(menusClosedDuringRun);
    EXPECT_EQ(run.menuAccess(), MeasurementRun::MenuAccess::kAll);
    EXPECT_EQ(blocks_.blocksRead(), 16);
    EXPECT_EQ(trace_.batchEnds, (std::vector<int32_t>{2, 4, 8, 12, 16}));
    // At 12 of 16 passes four remain, so an evaluation is still worth its time. At 16 none remain,
    // and the final computation provides the results instead.
    EXPECT_EQ(trace_.evaluations, (std::vector<int32_t>{2, 4, 8, 12}));
    EXPECT_EQ(trace_.pumps, 32);  // twice per pass
    EXPECT_EQ(count(kStatusStopping), 0);

    const TParameterStruct& ps = st_->parameterStruct;
    // The unary plus makes a plain value of the field, so gtest binds no reference to the struct
    // member and prints a uint8_t as a number rather than a character. State 3 is a finished
    // measurement that can be continued.
    EXPECT_EQ(+ps.ucsteuer[steuer::kRunState], 3);
    EXPECT_EQ(+ps.imittelungen, 16);
    EXPECT_EQ(+ps.imitwertlauf, 16);
    EXPECT_EQ(+ps.uiberechpkte, 256u);
    EXPECT_FLOAT_EQ(st_->PmessdauS.fnormadd, 16.0f);
    EXPECT_FLOAT_EQ(st_->PmessdauS.fnormfak, 16.0f);
    // The final computation gives both curves their result.
    EXPECT_EQ(+st_->ergebnisStruct.ikkfdelth[0][0], peakIndex());
    // Index 0 holds the result of the first curve and index 2 that of the second, both without
    // automatic filtering. The filtered variants are at 1 and 3.
    EXPECT_EQ(+st_->ergebnisStruct.ikkfdelth[0][2], peakIndex());
    EXPECT_EQ(+ps.ucsteuer[steuer::kShowCorrelation], 1);
    EXPECT_EQ(+ps.ucsteuer[steuer::kShowTop], 0);
    EXPECT_TRUE(st_->bshowstart);
    EXPECT_TRUE(st_->bshowfort);
    EXPECT_FALSE(st_->bshowstop);
    EXPECT_FALSE(run.running());
    EXPECT_EQ(st_->PgelbS.ucgrenz, 0);
}

// The cap takes effect above 512 passes: 512 still doubles to 1024, while 700 gets 512 more and
// ends at 1212.
TEST_F(RunTest, ContinueDoublesThePassesAndAddsAtMost512) {
    struct {
        int32_t before, after;
        float planned;
    } cases[] = {{16, 32, 16}, {32, 64, 32}, {511, 1022, 511}, {512, 1024, 512}, {700, 1212, 512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        SetUp();
        blocks_ = ScriptedBlocks(Scenario{.delay = kDelay});
        MeasurementRun& run = makeRun();
        run.start();
        // Pretends that the finished run had this many passes, which saves measuring them.
        // Continue takes its starting count from palaS, not from parameterStruct.
        st_->palaS.imitwertlauf = c.before;
        // The 16 blocks of the first run are already counted here and must be left out of the
        // difference.
        const int readBefore = blocks_.blocksRead();

        run.continueRun();
        EXPECT_EQ(+st_->parameterStruct.imitwertlauf, c.after);
        EXPECT_EQ(st_->ilauf, c.after);
        EXPECT_EQ(blocks_.blocksRead() - readBefore, c.after - c.before);
        // The factor covers only the passes planned for this continuation, not the total: 16 for
        // 16 to 32, and 512 for 700 to 1212.
        EXPECT_FLOAT_EQ(st_->PmessdauS.fnormfak, c.planned);
        EXPECT_EQ(+st_->parameterStruct.ucsteuer[steuer::kRunState], 3);
        EXPECT_EQ(+st_->ergebnisStruct.ikkfdelth[0][0], peakIndex());
    }
}

// Each continuation doubles the total so far, 16 to 32 to 64. Blocks read and averages must agree
// with it, which shows that earlier blocks are neither dropped nor measured again.
TEST_F(RunTest, ContinueAfterContinueKeepsAccumulating) {
    MeasurementRun& run = makeRun();
    run.start();
    run.continueRun();
    run.continueRun();
    EXPECT_EQ(blocks_.blocksRead(), 64);
    EXPECT_EQ(+st_->parameterStruct.imittelungen, 64);
    EXPECT_EQ(+st_->parameterStruct.imitwertlauf, 64);
}

TEST_F(RunTest, StopFinishesThePassAndTheNextContinueDoublesFromThere) {
    MeasurementRun& run = makeRun([this](MeasurementRun& r) {
        // Five passes are complete here and the sixth is under way. It is still finished, so the
        // run ends at 6, in the middle of the batch that would have gone from 4 to 8.
        if (st_->ilauf == 5 && st_->bshowstop) r.requestStop();
        r.start();  // Start is not offered during a run and must not re-enter it
    });
    run.start();

    EXPECT_EQ(blocks_.blocksRead(), 6);
    EXPECT_EQ(+st_->parameterStruct.imittelungen, 6);
    EXPECT_EQ(+st_->parameterStruct.imitwertlauf, 6);
    EXPECT_EQ(trace_.batchEnds, (std::vector<int32_t>{2, 4, 6}));
    // The shortened batch ending at 6 gets no evaluation, because the final computation follows at
    // once.
    EXPECT_EQ(trace_.evaluations, (std::vector<int32_t>{2, 4}));
    EXPECT_GE(count(kStatusStopping), 2);
    EXPECT_EQ(+st_->parameterStruct.ucsteuer[steuer::kRunState], 3);
    EXPECT_EQ(+st_->ergebnisStruct.ikkfdelth[0][0], peakIndex());
    EXPECT_TRUE(st_->bshowfort);

    // Doubling starts from the 6 passes really made, not from the 16 planned, so 6 more blocks are
    // read.
    run.continueRun();
    EXPECT_EQ(blocks_.blocksRead(), 12);
    EXPECT_EQ(+st_->parameterStruct.imitwertlauf, 12);
}

TEST_F(RunTest, StopIsIgnoredWhenNotOffered) {
    MeasurementRun& run = makeRun();
    // A stop requested while idle must not be remembered, or the next run would end early instead
    // of reading its 16 blocks.
    run.requestStop();  // no run
    EXPECT_NE(+st_->parameterStruct.ucsteuer[steuer::kRunState], 3);
    run.start();
    EXPECT_EQ(blocks_.blocksRead(), 16);
}

TEST_F(RunTest, ManualDisturbancePausesUntilContinueAndUsesTheBlock) {
    st_->parameterStruct.ucsteuer[steuer::kSuppression] = 0;
    blocks_.power1 = [](int b) { return b == 5 ? 5000.0f : 1000.0f; };  // 2000 is the limit
    bool offered = false;
    MeasurementRun& run = makeRun([&](MeasurementRun& r) {
        // istoerfort is 1 during the pause. Continue is called from inside the event handling
        // here, as a window would do it, while start() is still on the stack.
        if (st_->istoerfort != 1) return;
        offered = st_->bshowfort && !st_->bshowstop;
        r.continueRun();
    });
    run.start();

    EXPECT_TRUE(offered);
    EXPECT_EQ(count(kStatusDisturbancePause), 1);
    EXPECT_EQ(blocks_.blocksRead(), 16);  // the disturbed block was taken
    EXPECT_EQ(+st_->parameterStruct.imittelungen, 16);
    // Continue set the limits around the disturbed block; the quiet blocks
    // after it pulled them down again.
    EXPECT_FLOAT_EQ(st_->fgelbtief, 1000.0f);
    // Continue puts the limits at half and twice 5000, that is 2500 and 10000. The next quiet
    // block of 1000 lies below 2500, so the limits follow it down to 1000 and four times 1000.
    EXPECT_FLOAT_EQ(st_->fgelbhoch, 4000.0f);
}

TEST_F(RunTest, ManualDisturbanceThatEndsByItselfDiscardsItsBlocks) {
    st_->parameterStruct.ucsteuer[steuer::kSuppression] = 0;
    // A power of exactly 2000 already counts as a disturbance in manual mode, because reaching the
    // upper limit is enough.
    blocks_.power2 = [](int b) { return b == 5 || b == 6 ? 2000.0f : 1000.0f; };
    std::vector<bool> stopOffered;
    MeasurementRun& run = makeRun([&](MeasurementRun&) { stopOffered.push_back(st_->bshowstop); });
    run.start();

    // Blocks 5 and 6 are read but not averaged, so 18 blocks are needed for 16 passes. Both belong
    // to one pause, whose status is shown once.
    EXPECT_EQ(blocks_.blocksRead(), 18);
    EXPECT_EQ(count(kStatusDisturbancePause), 1);
    EXPECT_EQ(+st_->parameterStruct.imittelungen, 16);
    EXPECT_EQ(std::count(stopOffered.begin(), stopOffered.end(), false), 2);  // the two pumps of the pause
    // Stop is withdrawn only for the pause and must be offered again once the run goes on.
    EXPECT_TRUE(stopOffered.back());
    EXPECT_EQ(st_->istoerfort, 0);
}

// Without event handling nobody could choose Continue, so waiting would never end. The disturbed
// blocks are used instead, and no more than the planned 16 are read.
TEST_F(RunTest, ManualDisturbanceWithoutWindowGoesOnAtOnce) {
    st_->parameterStruct.ucsteuer[steuer::kSuppression] = 0;
    blocks_.power1 = [](int b) { return b >= 3 ? 9000.0f : 1000.0f; };
    MeasurementRun& run = makeRun();
    run.start();
    EXPECT_EQ(blocks_.blocksRead(), 16);
    EXPECT_EQ(+st_->parameterStruct.ucsteuer[steuer::kRunState], 3);
}

TEST_F(RunTest, AutomaticDisturbanceOnChannel2RepeatsTheAcquisitionAndRaisesOnlyGreen) {
    st_->parameterStruct.ucsteuer[steuer::kSuppression] = 1;
    // Seven blocks, 3 to 9, are loud. Even at the largest step of 20 percent each, the limit
    // climbs from 2000 to only about 7200, far below 1e6, so all seven are refused and read again.
    blocks_.power2 = [](int b) { return b >= 3 && b < 10 ? 1e6f : 1000.0f; };
    bool stopOfferedWhileWaiting = true;
    RunHooks h;
    h.showStatus = [&](int code) {
        trace_.statuses.push_back(code);
        if (code == kStatusDisturbanceWait) stopOfferedWhileWaiting &= st_->bshowstop;
    };
    MeasurementRun run(*st_, h, blocks_.source());
    run.start();

    EXPECT_EQ(count(kStatusDisturbanceWait), 7);
    EXPECT_FALSE(stopOfferedWhileWaiting);
    EXPECT_EQ(blocks_.blocksRead(), 16 + 7);
    EXPECT_EQ(+st_->parameterStruct.imittelungen, 16);
    EXPECT_FLOAT_EQ(st_->fgelbhoch, 2000.0f);  // yellow untouched
    EXPECT_FLOAT_EQ(st_->fgelbtief, 500.0f);
    // Green rose with every discarded block, both limits by the same factor.
    EXPECT_GT(st_->fgruenhoch, 2000.0f * 1.05f * 1.05f);
    // Raising both limits by one factor keeps the ratio of four between them. The same ratio holds
    // if a quiet block then pulls them down.
    EXPECT_FLOAT_EQ(st_->fgruenhoch, 4.0f * st_->fgruentief);
}

TEST_F(RunTest, SourceThatRunsOutEndsTheRunAsAStop) {
    struct {
        const char* name;
        uint8_t suppression;
        std::function<float(int)> power1;
        int available;
        int32_t passes;
        // Set only for the empty source, to show that the closing analysis copes with a
        // measurement of no passes.
        uint8_t autoFilter = 0;
    } cases[] = {
        {"quiet", 2, [](int) { return 1000.0f; }, 7, 7},
        {"empty, then analysed", 2, [](int) { return 1000.0f; }, 0, 0, 1},
        // A disturbance that outlasts the recording: the pause must not wait for ever.
        {"manual pause", 0, [](int b) { return b >= 4 ? 9000.0f : 1000.0f; }, 30, 4},
        {"automatic wait", 1, [](int b) { return b >= 4 ? 1e30f : 1000.0f; }, 30, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        st_->parameterStruct.ucsteuer[steuer::kSuppression] = c.suppression;
        st_->parameterStruct.ucsteuer[steuer::kAutoFilter] = c.autoFilter;
        blocks_ = ScriptedBlocks(Scenario{.delay = kDelay});
        blocks_.power1 = c.power1;
        blocks_.available = c.available;
        // The handler must not be empty, or the run would take the manual pause as having no
        // window and go on at once.
        MeasurementRun& run = makeRun([](MeasurementRun&) {});  // a window that never chooses Continue
        run.start();
        EXPECT_TRUE(run.sourceEnded());
        EXPECT_EQ(+st_->parameterStruct.imittelungen, c.passes);
        // The planned pass count is cut to what was really averaged, just as after a stop.
        EXPECT_EQ(+st_->parameterStruct.imitwertlauf, c.passes);
        EXPECT_EQ(+st_->parameterStruct.ucsteuer[steuer::kRunState], 3);
        EXPECT_TRUE(st_->bshowstart);
        EXPECT_EQ(run.menuAccess(), MeasurementRun::MenuAccess::kAll);

        run.continueRun();  // nothing left to read: no pass, no hang
        EXPECT_EQ(+st_->parameterStruct.imittelungen, c.passes);
    }
}

TEST_F(RunTest, StartThatCannotCoverTheStretchLeavesTheMeasurementAlone) {
    MeasurementRun& run = makeRun();
    run.start();
    // A copy, because a start that got past the check would overwrite the spectrum in place.
    const std::vector<float> spectrum = st_->fspec1;
    const uint32_t points = st_->parameterStruct.uiberechpkte;

    st_->parameterStruct.flaenge[0][0][0] = 100000.0f;  // 1000 s at 100 m/s
    st_->parameterStruct.fvschall[0][0][0] = 100.0f;
    run.start();

    // The refusal has to come before anything is read or reset: the block count stays at 16, and
    // spectrum, size and finished state are those of the first run.
    EXPECT_TRUE(run.startRefused());
    EXPECT_EQ(blocks_.blocksRead(), 16);
    EXPECT_EQ(st_->fspec1, spectrum);
    EXPECT_EQ(+st_->palaS.uiberechpkte, points);
    EXPECT_EQ(+st_->parameterStruct.ucsteuer[steuer::kRunState], 3);
    EXPECT_TRUE(st_->bshowstart);
    EXPECT_FALSE(st_->bshowstop);
}

TEST_F(RunTest, ContinueIsRefusedForDataThatCannotBeContinued) {
    MeasurementRun& run = makeRun();
    run.continueRun();  // nothing measured yet: Continue is not offered
    EXPECT_EQ(blocks_.blocksRead(), 0);

    run.start();
    st_->parameterStruct.ucsteuer[steuer::kRunState] = 4;  // e.g. a measurement loaded from a file
    run.continueRun();
    EXPECT_EQ(blocks_.blocksRead(), 16);

    // Back to a state that allows Continue, so that the differing size below is the only reason
    // left to refuse.
    st_->parameterStruct.ucsteuer[steuer::kRunState] = 3;
    st_->palaS.uiberechpkte = 4096;  // spectra of another set-up in memory
    run.continueRun();
    EXPECT_EQ(blocks_.blocksRead(), 16);
    // Refusing because of the size also marks the data as not continuable, so Continue is not
    // accepted for it again.
    EXPECT_EQ(+st_->parameterStruct.ucsteuer[steuer::kRunState], 4);
}

TEST_F(RunTest, AbortEndsAPauseAndTheRun) {
    st_->parameterStruct.ucsteuer[steuer::kSuppression] = 0;
    blocks_.power1 = [](int b) { return b >= 3 ? 9000.0f : 1000.0f; };  // lasting disturbance
    MeasurementRun& run = makeRun([](MeasurementRun& r) { r.requestAbort(); });
    run.start();
    // Three quiet blocks and the first disturbed one make four. A larger count would mean that the
    // run kept reading after the abort.
    EXPECT_LE(blocks_.blocksRead(), 4);
    EXPECT_EQ(+st_->parameterStruct.ucsteuer[steuer::kRunState], 3);
    EXPECT_FALSE(run.running());
}

// Runs on N = 1024 with leak noise only in bins 102..133 under each
// channel's own noise, channel 2 60 samples behind channel 1.
class AnalysedRunTest : public ::testing::Test {
protected:
    static constexpr int32_t kDelay = 60;
    void SetUp() override { st_ = test::makeMediumStretch(); }
    Scenario bandLimited() const {
        // The band is given as a fraction of the transform length: 0.10 * 1024 and 0.13 * 1024
        // give bins 102 to 133. Each channel's own noise is set to twice the common level, so the
        // leak stands out only after filtering.
        return Scenario{.delay = kDelay, .common = {0.10, 0.13}, .commonLevel = 150, .ownLevel = 300};
    }
    int32_t peakIndex() const { return int32_t(st_->palaS.uiberechsegd4) - kDelay; }
    std::unique_ptr<ProgramState> st_;
};

TEST_F(AnalysedRunTest, AutomaticFilteringEndsShowingTheChosenCurveAloneOnItsBand) {
    st_->parameterStruct.ucsteuer[steuer::kAutoFilter] = 1;
    st_->parameterStruct.ucsteuer[steuer::kShowTop] = 1;  // both curves shown before
    ScriptedBlocks blocks(bandLimited());
    // No curve has this number, so the assertion below also shows that the hook was called.
    int chosen = -1, combinations = 0;
    RunHooks h;
    h.curveChosen = [&](int c) { chosen = c; };
    h.analysis.showCombination = [&] { ++combinations; };
    MeasurementRun run(*st_, h, blocks.source());
    run.start();

    const TParameterStruct& ps = st_->parameterStruct;
    // The best rating keeps its settings with it: the window at 10, the lower and upper bins at 11
    // and 12, and the rating itself at 13.
    const float* best = st_->fbewertkkfopt;
    ASSERT_GE(chosen, 0);
    EXPECT_GT(combinations, 4);
    EXPECT_EQ(+ps.ucsteuer[steuer::kResultCurve], chosen);
    EXPECT_EQ(+ps.ucsteuer[steuer::kShowCorrelation] + ps.ucsteuer[steuer::kShowTop], 1);
    // Curve 0 must leave switch 31 on and curve 1 switch 32. With the sum of 1 above, the other
    // one is off.
    EXPECT_EQ(+ps.ucsteuer[chosen == 0 ? 31 : 32], 1);
    EXPECT_EQ(+ps.ucsteuer[steuer::kWindow], uint8_t(best[10]));
    EXPECT_EQ(+ps.iculispec, int32_t(best[11]));
    EXPECT_EQ(+ps.icurespec, int32_t(best[12]));
    // The search need not hit the edges of 102 to 133 exactly, but the band it picks must cover at
    // least bins 110 to 125.
    EXPECT_LE(+ps.iculispec, 110);
    EXPECT_GE(+ps.icurespec, 125);
    EXPECT_EQ(+ps.ucsteuer[steuer::kRunState], 3);
    // Both curves got their result on the chosen band (automatic filter variants).
    EXPECT_EQ(+st_->ergebnisStruct.ikkfdelth[0][1], peakIndex());
    EXPECT_EQ(+st_->ergebnisStruct.ikkfdelth[0][3], peakIndex());
    // The lower frequency limit is the lower bin times the bin spacing.
    EXPECT_FLOAT_EQ(st_->ergebnisStruct.fugr[0][1], float(ps.iculispec) * ps.ffreqinc);
}

TEST_F(AnalysedRunTest, NewRunStoppedEarlyIsComparedOnlyWithItself) {
    st_->parameterStruct.ucsteuer[steuer::kAutoFilter] = 1;
    // The best rating of an earlier measurement, on a band of its own.
    st_->fbewertkkfopt[11] = 1.0f;
    // Bins 1 to 2 lie far from the leak, so a band taken over from the old rating is easy to
    // recognise.
    st_->fbewertkkfopt[12] = 2.0f;
    st_->fbewertkkfopt[13] = 99.0f;
    ScriptedBlocks blocks(bandLimited());
    RunHooks h;
    // The hook needs the run, but the run takes the hooks in its constructor. The pointer is
    // filled in between construction and start.
    MeasurementRun* self = nullptr;
    h.pumpEvents = [&] {
        if (st_->ilauf == 9 && st_->bshowstop) self->requestStop();
    };
    MeasurementRun run(*st_, h, blocks.source());
    self = &run;
    run.start();

    EXPECT_EQ(+st_->parameterStruct.imitwertlauf, 10);
    // Were the old 99 kept for comparison, no new rating would replace it and the run would end on
    // bins 1 to 2.
    EXPECT_LT(st_->fbewertkkfopt[13], 99.0f);
    EXPECT_NE(+st_->parameterStruct.icurespec, 2);
    // The filtered result is at 1 for curve 0 and at 3 for curve 1.
    EXPECT_EQ(+st_->ergebnisStruct.ikkfdelth[0][1 + 2 * st_->parameterStruct.ucsteuer[steuer::kResultCurve]],
              peakIndex());
}

// The first phase has 16 passes. Without a clear leak a second one adds 32, evaluated every 8
// passes, up to 48. Unlike an ordinary run, an assistant run also evaluates at the end of a phase,
// since that decides whether to extend.
TEST_F(AnalysedRunTest, AssistantMeasuresOnePhaseForAClearLeakAndTwoOtherwise) {
    struct {
        const char* name;
        Scenario scenario;
        std::vector<int32_t> evaluations;
    } cases[] = {
        {"clear leak", Scenario{.delay = kDelay}, {2, 4, 8, 12, 16}},
        {"no leak", Scenario{.commonLevel = 0, .ownLevel = 300}, {2, 4, 8, 12, 16, 24, 32, 40, 48}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TParameterStruct& ps = st_->parameterStruct;
        ps.ucsteuer[steuer::kAssistant] = 1;  // the assistant asked for a measurement
        ps.ucsteuer[steuer::kSuppression] = 0;
        ps.ucsteuer[steuer::kAutoFilter] = 1;
        ScriptedBlocks blocks(c.scenario);
        std::vector<int32_t> evaluations;
        std::vector<int> statuses;
        bool placed = false;
        RunHooks h;
        h.afterEvaluation = [&] { evaluations.push_back(st_->ilauf); };
        h.showStatus = [&](int code) { statuses.push_back(code); };
        h.placeAnalysisCursors = [&] { placed = true; };
        MeasurementRun run(*st_, h, blocks.source());
        run.start();

        EXPECT_EQ(evaluations, c.evaluations);
        EXPECT_EQ(blocks.blocksRead(), c.evaluations.back());
        // The first phase alone gives five evaluations, so the status for an extended run must
        // appear exactly when there are more.
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), kStatusExtendedRun) > 0, c.evaluations.size() > 5);
        EXPECT_TRUE(placed);
        // Changes from 1, measurement requested, to 2, by which the assistant can tell that it is
        // done.
        EXPECT_EQ(+ps.ucsteuer[steuer::kAssistant], 2);
        EXPECT_EQ(+ps.ucsteuer[steuer::kRunState], 3);
        EXPECT_EQ(+ps.ucsteuer[steuer::kSuppression], 0);  // the suppression mode is restored
        EXPECT_EQ(+ps.ucsteuer[steuer::kAutoFilter], 0);   // the assistant filters by its own analysis
        EXPECT_EQ(+ps.ucsteuer[steuer::kShowCorrelation] + ps.ucsteuer[steuer::kShowTop], 1);
        // The assistant leads the user from here, so none of the three run buttons is offered and
        // the menus stay restricted.
        EXPECT_FALSE(st_->bshowstart || st_->bshowstop || st_->bshowfort);
        EXPECT_EQ(run.menuAccess(), MeasurementRun::MenuAccess::kAssistantAndHelp);
        // Without common noise there is no true delay to compare with. The index is even because
        // automatic filtering was switched off.
        if (c.evaluations.size() == 5) {
            EXPECT_EQ(+st_->ergebnisStruct.ikkfdelth[0][2 * ps.ucsteuer[steuer::kResultCurve]], peakIndex());
        }
    }
}

// Without a board the run measures the simulated leak: channel 2 carries the
// common noise E/3 samples after channel 1.
TEST(SimulatedRun, FindsTheSimulatedDelayInEverySuppressionMode) {
    for (uint8_t suppression : {0, 1, 2}) {
        SCOPED_TRACE(int(suppression));
        auto st = test::makeShortStretch();
        st->parameterStruct.ucsteuer[steuer::kSuppression] = suppression;
        // With neither hooks nor a source given, the run uses the simulation and has no window, so
        // no suppression mode may leave it waiting.
        MeasurementRun run(*st);
        run.start();
        const TParameterStruct& ps = st->parameterStruct;
        EXPECT_EQ(+ps.imittelungen, 16);
        EXPECT_EQ(+ps.ucsteuer[steuer::kRunState], 3);
        // Integer division, matching a delay of whole samples.
        const int32_t delay = int32_t(ps.uieinlese / 3);
        EXPECT_EQ(+st->ergebnisStruct.ikkfdelth[0][0], int32_t(ps.uiberechsegd4) - delay);
        EXPECT_EQ(+st->ergebnisStruct.ikkfdelth[0][2], int32_t(ps.uiberechsegd4) - delay);
    }
}

// Means are cut towards zero: 2.9 takes off 2 and leaves 8, while -1.7 takes off -1 and leaves 11.
// Both ends of the window are included, so 1 to 2 changes two values.
TEST(BlockMeans, TruncatedMeansLeaveTheWindowOnly) {
    struct {
        float mean1, mean2;
        int32_t first, last;
        std::vector<int32_t> want1, want2;
    } cases[] = {
        {2.9f, -1.7f, 1, 2, {10, 8, 8, 10}, {10, 11, 11, 10}},
        {1.0f, 1.0f, -5, 99, {9, 9, 9, 9}, {9, 9, 9, 9}},     // a window beyond the block is cut
        {1e20f, 3.0f, 0, 3, {10, 10, 10, 10}, {7, 7, 7, 7}},  // no integer mean: left alone
    };
    for (const auto& c : cases) {
        ProgramState st;
        st.ikanal1.assign(4, 10);
        st.ikanal2.assign(4, 10);
        st.fmittelwert1 = c.mean1;
        st.fmittelwert2 = c.mean2;
        // Converting 1e20 to an integer would be undefined in C++, so channel 1 stays at 10.
        // Channel 2 is handled on its own and still loses its mean of 3.
        removeBlockMeans(st, c.first, c.last);
        EXPECT_EQ(st.ikanal1, c.want1) << c.mean1;
        EXPECT_EQ(st.ikanal2, c.want2) << c.mean2;
    }
}

TEST(SoundVelocityOffer, AskedOnlyStrictlyInsidePlausibleLimits) {
    struct {
        float vb;
        bool asked;
    } cases[] = {{149.0f, false}, {150.0f, false}, {151.0f, true}, {1999.0f, true}, {2000.0f, false}};
    for (const auto& c : cases) {
        auto st = test::makeShortStretch();
        st->ergebnisStruct.fvschallberech[0][0] = c.vb;
        RunMessage seen;
        // Answers Yes to either kind of message. Outside the limits the velocity must stay at 1000
        // all the same, because nothing was asked.
        offerSoundVelocity(*st, [&](const RunMessage& m) {
            seen = m;
            return true;  // Yes
        });
        EXPECT_EQ(seen.askYesNo, c.asked) << c.vb;
        // The caption is checked in every case, which shows that a message also appears when the
        // velocity is not offered.
        EXPECT_EQ(seen.captionId, text::kCaptionSoundVelocity);
        EXPECT_EQ(seen.caption, "Messung der Schallgeschwindigkeit");
        if (c.asked) {
            EXPECT_NE(seen.text.find("Vb [m/sec]  =  "), std::string::npos);
            EXPECT_FLOAT_EQ(st->parameterStruct.fvschall[0][0][0], c.vb);
        } else {
            EXPECT_FLOAT_EQ(st->parameterStruct.fvschall[0][0][0], 1000.0f);
        }
    }
}

TEST(SoundVelocityOffer, NoAnswersKeepsTheVelocity) {
    auto st = test::makeShortStretch();
    st->ergebnisStruct.fvschallberech[0][0] = 800.0f;
    offerSoundVelocity(*st, [](const RunMessage&) { return false; });
    EXPECT_FLOAT_EQ(st->parameterStruct.fvschall[0][0][0], 1000.0f);
    // With no way to ask, the offer counts as declined and the empty function is not called.
    offerSoundVelocity(*st, {});
    EXPECT_FLOAT_EQ(st->parameterStruct.fvschall[0][0][0], 1000.0f);
}

}  // namespace
}  // namespace lc
