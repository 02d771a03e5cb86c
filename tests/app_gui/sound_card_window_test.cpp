// SPDX-License-Identifier: GPL-3.0-or-later
// The window with a sound card in the board's place, through the real ALSA
// library without a card: an .asoundrc in a home folder of the test's own
// defines PCMs of ALSA's file plugin over the null PCM.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QRadioButton>

#include <algorithm>
#include <cstddef>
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
#include "view/gui/status_line.h"
#include "view/language_file.h"
#include "view/measurement_source_text.h"
#include "files/measurement_layout.h"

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
        std::ofstream(home_ / ".asoundrc")
            << "pcm.scene {\n  type file\n  slave.pcm null\n  file \"" << (home_ / "heard.raw").string()
            << "\"\n  infile \"" << (home_ / "scene.raw").string() << "\"\n  format raw\n}\n";
        setenv("HOME", home_.path().c_str(), 1);
    }
    static std::function<void(const fs::path&)> settings(const std::string& card) {
        return [card](const fs::path& config) {
            std::ofstream(config / "leakcorr.ini")
                << "[DAQ]\nInput=soundcard\nSoundCard=" << card << "\nSoundCardRate=48000\n";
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


// The byte a saved measurement keeps its source in.
uint8_t storedSource(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(std::streamoff(offsetof(MessFileHeader, parameterStruct) + offsetof(TParameterStruct, ucsteuer) +
                            steuer::kMeasurementSource));
    char byte = 0;
    in.get(byte);
    return uint8_t(byte);
}

void chooseCard(test::StartedWindow& w, const char* card) {
    w.window().modalDialogs().setPresenter([card](QDialog& d) {
        gui::control<QRadioButton>(d, input_ids::kSoundCardRadio)->setChecked(true);
        gui::control<QComboBox>(d, input_ids::kCardNameBox)->setEditText(card);
        d.accept();
        return int(QDialog::Accepted);
    });
    w.window().command(CM_MESSEINRICHTUNG);
}

TEST(SoundCardWindow, ContinueAfterTheCardFailedAddsNoOtherValuesUntilTheCardIsBack) {
    SoundCardHome home(int(12LL * 2048 * kCardRate / 8000));
    test::StartedWindow w(1024, 768, SoundCardHome::settings("scene"));
    w.window().EvTimer();
    w.window().command(CM_START);
    ASSERT_EQ(w.shown().size(), 1u);  // the card stopped
    const int32_t passes = w.pa().imittelungen;
    ASSERT_GT(passes, 0);
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kMeasurementSource], steuer::kSourceSoundCard);

    // The blocks would now be simulated: Continue refuses and says why.
    w.window().command(CM_FORTSETZEN);
    ASSERT_EQ(w.shown().size(), 2u);
    EXPECT_TRUE(mentions(w.shown().back(), text::kContinueOtherSource)) << w.shown().back().text;
    EXPECT_TRUE(mentions(w.shown().back(), text::kSourceSimulated)) << w.shown().back().text;
    EXPECT_EQ(+w.pa().imittelungen, passes) << "no simulated pass joins the card's";

    // With the card chosen again Continue goes on with it.
    chooseCard(w, "scene");
    ASSERT_EQ(+w.pa().ucsteuer[steuer::kBoardStatus], kBoardReady);
    const std::size_t messages = w.shown().size();
    w.window().command(CM_FORTSETZEN);
    EXPECT_GT(+w.pa().imittelungen, passes) << (w.shown().size() > messages ? w.shown().back().text : "");
    for (std::size_t i = messages; i < w.shown().size(); ++i)
        EXPECT_FALSE(mentions(w.shown()[i], text::kContinueOtherSource)) << w.shown()[i].text;
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kMeasurementSource], steuer::kSourceSoundCard);

    // The saved measurement keeps its source.
    const fs::path file = w.folder() / "site.cor";
    w.window().setFileChooser([&](TKWWindow::FileDialogKind) { return std::optional<fs::path>(file); });
    w.window().command(CM_SPEICHMESSERG);
    EXPECT_EQ(storedSource(file), steuer::kSourceSoundCard);
}

TEST(SoundCardWindow, ARunWithoutAPassHasNoResultAndAsksNothingToBeSaved) {
    SoundCardHome home(0);  // a card that delivers nothing
    test::StartedWindow w(1024, 768, SoundCardHome::settings("scene"));
    ASSERT_EQ(+w.pa().ucsteuer[steuer::kBoardStatus], kBoardReady);
    w.window().command(CM_START);
    EXPECT_EQ(+w.pa().imittelungen, 0);
    ASSERT_EQ(w.shown().size(), 1u);
    EXPECT_TRUE(mentions(w.shown().back(), text::kRunEndedByCard)) << w.shown().back().text;
    EXPECT_TRUE(measuredNothing(w.pa()));
    // The result box says so instead of a position.
    const QImage before = w.paint().copy();
    w.pa().imittelungen = 1;
    const QImage withPass = w.paint().copy();
    w.pa().imittelungen = 0;
    const TachsenStruct& ta = w.ta();
    const QRect box(ta.ix1, ta.iy2, ta.ix2 - ta.ix1, ta.iy3 - ta.iy2);
    EXPECT_NE(before.copy(box), withPass.copy(box));
    before.save(QString::fromUtf8(LEAKCORR_TEST_OUTPUT_DIR "/no_passes.png"));
    // Closing asks nothing.
    EXPECT_TRUE(w.window().CanClose());
    EXPECT_EQ(w.shown().size(), 1u);
}

// A card that stops between runs, in German or English: the message names
// the card in the program's own words and ends no run.
void expectOwnTextsWhenTheCardStopsBetweenRuns(bool english) {
    // One live block, then nothing.
    SoundCardHome home(int(2048LL * kCardRate / 8000));
    test::StartedWindow w(1024, 768, SoundCardHome::settings("scene"));
    ASSERT_TRUE(w.shown().empty()) << w.shown().front().text;
    if (english) {
        ASSERT_EQ(spracheladen(w.window().state().tb, LEAKCORR_ENGLISH_LAN, w.folder()), 0);
        w.pa().ucsteuer[steuer::kLanguage] = 1;
    }
    for (int i = 0; i < 3 && w.shown().empty(); ++i) w.window().EvTimer();
    ASSERT_EQ(w.shown().size(), 1u);
    const std::string& text = w.shown().back().text;
    EXPECT_NE(text.find("scene"), std::string::npos) << "the card is named";
    for (const char* alsa : {"did not deliver", "nothing for", "capture:", "waiting:", "No such"})
        EXPECT_EQ(text.find(alsa), std::string::npos) << text;
    EXPECT_FALSE(mentions(w.shown().back(), text::kRunEndedByCard)) << text;
    EXPECT_EQ(text.find("measurement was ended"), std::string::npos) << text;
    const char* stopped = english ? "The sound card delivers no more samples." : builtinText(text::kSoundCardStopped);
    EXPECT_NE(text.find(stopped), std::string::npos) << text;
    if (english) {
        EXPECT_EQ(text.find("Soundkarte"), std::string::npos) << text;
    }
}

// Each language in a process of its own: ALSA reads its configuration once.
TEST(SoundCardWindow, ACardStoppingBetweenRunsIsReportedInGerman) { expectOwnTextsWhenTheCardStopsBetweenRuns(false); }
TEST(SoundCardWindow, ACardStoppingBetweenRunsIsReportedInEnglish) { expectOwnTextsWhenTheCardStopsBetweenRuns(true); }

TEST(SoundCardWindow, TheInputDialogSetsTheCardsRate) {
    SoundCardHome home(int(40LL * 2048 * kCardRate / 8000));
    test::StartedWindow w(1024, 768, SoundCardHome::settings("scene"));
    w.window().modalDialogs().setPresenter([](QDialog& d) {
        auto* rate = gui::control<QComboBox>(d, input_ids::kCardRateBox);
        EXPECT_EQ(rate->currentText().toStdString(), "48000");
        rate->setEditText("44100");
        d.accept();
        return int(QDialog::Accepted);
    });
    w.window().command(CM_MESSEINRICHTUNG);
    EXPECT_EQ(readDaqSettings().soundCardRate, 44100u);
    EXPECT_EQ(+w.pa().ucsteuer[steuer::kBoardStatus], kBoardReady);
}

TEST(SoundCardWindow, TheRadioSquaresSayNothingOfLinksACardDoesNotHave) {
    SoundCardHome home(int(4LL * 2048 * kCardRate / 8000));
    test::StartedWindow w(1024, 768, SoundCardHome::settings("scene"));
    ASSERT_EQ(+w.pa().ucsteuer[steuer::kBoardStatus], kBoardReady);
    const TachsenStruct& ta = w.ta();
    EXPECT_EQ(kommentarText(w.st(), ta, w.pa(), 3, 3), 0);
    EXPECT_EQ(kommentarText(w.st(), ta, w.pa(), ta.ixpix - 3, 3), 0);
    // The level bars below them still explain themselves.
    EXPECT_EQ(kommentarText(w.st(), ta, w.pa(), 3, (ta.iraster + ta.iy1) / 2), text::kStatusLevel1);
}

TEST(SoundCardWindow, TheListeningModeThatIsOnCarriesTheCheckMark) {
    SoundCardHome home(int(40LL * 2048 * kCardRate / 8000));
    test::StartedWindow w(1024, 768, SoundCardHome::settings("scene"));
    const int modes[] = {CM_ABHOEREN1, CM_ABHOEREN2, CM_ABHOERENBEIDE, CM_ABHOERENAUS};
    auto checked = [&] {
        std::vector<int> on;
        for (int id : modes)
            if (w.menu().isChecked(id)) on.push_back(id);
        return on;
    };
    EXPECT_EQ(checked(), std::vector<int>{CM_ABHOERENAUS});
    for (int id : modes) {
        w.window().command(id);
        EXPECT_EQ(checked(), std::vector<int>{id}) << id;
    }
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
