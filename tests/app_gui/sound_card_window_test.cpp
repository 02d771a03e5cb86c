// SPDX-License-Identifier: GPL-3.0-or-later
// The window with a sound card in the board's place, through the real ALSA
// library without a card: an .asoundrc in a home folder of the test's own
// defines PCMs of ALSA's file plugin over the null PCM.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QRadioButton>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

#include "acq/board_models.h"
#include "app/gui/commands.h"
#include "dialogs/gui/dialog_controls.h"
#include "dialogs/input_choice.h"
#include "platform/daq_settings.h"
#include "records/text_ids.h"
#include "tests/app_gui/window_fixture.h"
#include "tests/support/temp_dir.h"
#include "view/builtin_texts.h"

namespace lc {
namespace {

namespace fs = std::filesystem;

constexpr int kCardRate = 48000;
// Channel 2 hears the noise 480 card samples (80 at 8 kHz) after channel 1.
constexpr int kLag = 480;

// White noise on channel 1 and the same noise kLag frames later on channel 2.
void writeScene(const fs::path& path, int frames) {
    std::mt19937 random(9);
    std::uniform_int_distribution<int> sample(-8000, 8000);
    std::vector<short> noise(std::size_t(frames + kLag));
    for (short& v : noise) v = short(sample(random));
    std::vector<short> interleaved;
    for (int i = 0; i < frames; ++i) {
        interleaved.push_back(noise[std::size_t(i + kLag)]);
        interleaved.push_back(noise[std::size_t(i)]);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(interleaved.data()), std::streamsize(interleaved.size() * sizeof(short)));
}

// A home folder whose .asoundrc has a card "scene" holding `frames` frames,
// and the computer's settings that put card `card` in the board's place.
class SoundCardHome {
public:
    explicit SoundCardHome(int frames) {
        writeScene(home_ / "scene.raw", frames);
        std::ofstream(home_ / ".asoundrc") << "pcm.scene {\n  type file\n  slave.pcm null\n  file \""
                                           << (home_ / "heard.raw").string() << "\"\n  infile \""
                                           << (home_ / "scene.raw").string() << "\"\n  format raw\n}\n";
        setenv("HOME", home_.path().c_str(), 1);
    }
    static std::function<void(const fs::path&)> settings(const std::string& card) {
        return [card](const fs::path& config) {
            std::ofstream(config / "leakcorr.ini") << "[DAQ]\nInput=soundcard\nSoundCard=" << card
                                                   << "\nSoundCardRate=48000\n";
        };
    }

private:
    test::TempDir home_{"lc-alsa-home"};
};

bool mentions(const gui::MessageRequest& r, int32_t textId) {
    return r.text.find(builtinText(textId)) != std::string::npos;
}

TEST(SoundCardWindow, MeasuresFromTheCardLiveAndOnStart) {
    SoundCardHome home(int(40LL * 2048 * kCardRate / 8000));
    test::StartedWindow w(1024, 768, SoundCardHome::settings("scene"));
    EXPECT_TRUE(w.shown().empty()) << w.shown().front().text;
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kBoardStatus], kBoardReady);
    EXPECT_NE(w.frame().windowTitle().toStdString().find("Soundkarte scene"), std::string::npos);

    // The live display between runs reads the card.
    w.window().EvTimer();
    EXPECT_GT(+w.pa().fleistgelbvor, 1e-6f) << "a live block of the card, not silence";

    w.window().command(CM_START);
    EXPECT_TRUE(w.shown().empty()) << w.shown().front().text;
    EXPECT_EQ(+w.pa().imittelungen, 16);
    // Zero delay at N/4 = 1024; channel 2 later: the peak 80 samples before it.
    EXPECT_NEAR(+w.st().ergebnisStruct.ikkfdelth[0][0], 1024 - 80, 1);
}

TEST(SoundCardWindow, ACardThatStopsEndsTheRunWithItsMessageAndKeepsThePasses) {
    // A live block, the gain setting and a few passes, then nothing.
    SoundCardHome home(int(12LL * 2048 * kCardRate / 8000));
    test::StartedWindow w(1024, 768, SoundCardHome::settings("scene"));
    ASSERT_EQ(+w.pa().ucsteuer[steuer::kBoardStatus], kBoardReady);
    w.window().EvTimer();  // the levels the run's disturbance thresholds start from
    ASSERT_TRUE(w.shown().empty()) << w.shown().front().text;
    w.window().command(CM_START);
    ASSERT_EQ(w.shown().size(), 1u);
    EXPECT_TRUE(mentions(w.shown().back(), text::kSoundCardStopped)) << w.shown().back().text;
    EXPECT_TRUE(mentions(w.shown().back(), text::kSimulatedMeasurementsPossible));
    EXPECT_GT(+w.pa().imittelungen, 0) << "the passes measured stay";
    EXPECT_LT(+w.pa().imittelungen, 16);
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kBoardStatus], kBoardTestFailed) << "simulated from now on";
    EXPECT_EQ(w.frame().windowTitle().toStdString().find("Soundkarte"), std::string::npos);
}

TEST(SoundCardWindow, AMissingCardIsReportedAtTheStart) {
    SoundCardHome home(2048);
    test::StartedWindow w(1024, 768, SoundCardHome::settings("nowhere"));
    ASSERT_EQ(w.shown().size(), 1u);
    EXPECT_TRUE(mentions(w.shown().back(), text::kSoundCardMissing)) << w.shown().back().text;
    EXPECT_NE(w.shown().back().text.find("nowhere"), std::string::npos);
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kBoardStatus], kBoardTestFailed);
}

TEST(SoundCardWindow, TheInputCommandKeepsTheChoiceAndStartsTheCard) {
    SoundCardHome home(int(40LL * 2048 * kCardRate / 8000));
    test::StartedWindow w;
    ASSERT_NE(+w.pa().ucsteuer[steuer::kBoardStatus], kBoardReady);
    w.window().modalDialogs().setPresenter([](QDialog& d) {
        gui::control<QRadioButton>(d, input_ids::kSoundCardRadio)->setChecked(true);
        gui::control<QComboBox>(d, input_ids::kCardNameBox)->setEditText("scene");
        d.accept();
        return int(QDialog::Accepted);
    });
    w.window().command(CM_MESSEINRICHTUNG);
    const DaqSettings daq = readDaqSettings();
    EXPECT_TRUE(daq.soundCardInput);
    EXPECT_EQ(daq.soundCard, "scene");
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kBoardStatus], kBoardReady);
    EXPECT_NE(w.frame().windowTitle().toStdString().find("Soundkarte scene"), std::string::npos);
}

}  // namespace
}  // namespace lc

namespace lc {
namespace {

TEST(SoundCardWindow, ListeningPlaysTheLastRunThroughTheCardsOutput) {
    SoundCardHome home(int(40LL * 2048 * kCardRate / 8000));
    test::StartedWindow w(1024, 768, SoundCardHome::settings("scene"));
    w.window().EvTimer();
    w.window().command(CM_START);
    ASSERT_EQ(+w.pa().imittelungen, 16);

    w.window().command(CM_ABHOEREN1);
    w.window().listener().finish();
    EXPECT_TRUE(w.shown().empty()) << w.shown().front().text;
    // ALSA's file plugin wrote what was played into the scene's output file.
    const std::string bytes = test::readAll(fs::path(std::getenv("HOME")) / "heard.raw");
    std::vector<short> heard(bytes.size() / sizeof(short));
    std::memcpy(heard.data(), bytes.data(), heard.size() * sizeof(short));
    ASSERT_GE(heard.size(), 2u * 16 * 2048) << "every pass of the run, at its 8 kHz";
    for (std::size_t i = 0; i < heard.size(); i += 2) ASSERT_EQ(heard[i], heard[i + 1]) << "channel 1 on both sides";
    // Whole blocks of A/D units in the card's 16-bit scale, not silence.
    EXPECT_EQ(heard.size() % (2 * 2048), 0u);
    EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](short v) { return v % 16 == 0; }));
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](short v) { return std::abs(v) > 1000; }));

    w.window().command(CM_ABHOERENAUS);
    EXPECT_FALSE(w.window().listener().active());
}

}  // namespace
}  // namespace lc
