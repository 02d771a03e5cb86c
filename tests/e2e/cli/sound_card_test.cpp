// SPDX-License-Identifier: GPL-3.0-or-later
// The sound card path through the real ALSA library without a card: the
// sandbox's own ~/.asoundrc defines PCMs of ALSA's file plugin over the null
// PCM, whose capture returns the frames of a raw file the test wrote.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/cli/cli_sandbox.h"
#include "tests/e2e/cli/expected_result.h"
#include "tests/e2e/cli/wav_fixture.h"

namespace lc::clirun {
namespace {

namespace fs = std::filesystem;

// 150 m at 1260 m/s: the set-up samples at 8 kHz with 4096 points.
const std::vector<PipeSection> kStretch{{150, 1260}};
// The rate of the correlation, not of the card; lags in card samples have to be converted before
// they are compared with peakIndex.
constexpr double kRate = 8000;
constexpr int kPoints = 4096;

// Raw frames without a header, channel 1 and channel 2 in turn, in the machine's own byte order.
void writeRaw(const fs::path& path, const std::vector<short>& interleaved) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(interleaved.data()), std::streamsize(interleaved.size() * sizeof(short)));
}

// Skipping 44 bytes passes over the header of a plain WAV file, so the same function reads
// recordings and the plugin's raw output.
std::vector<short> readRaw(const fs::path& path, std::size_t skipBytes = 0) {
    const std::string bytes = readFile(path);
    // The sizes are unsigned: without this check a file shorter than the header would wrap round
    // to a huge sample count.
    if (bytes.size() < skipBytes) return {};
    std::vector<short> samples((bytes.size() - skipBytes) / sizeof(short));
    std::memcpy(samples.data(), bytes.data() + skipBytes, samples.size() * sizeof(short));
    return samples;
}

// Adds PCM definitions to the sandbox's home folder. A PCM must be defined before the command that
// opens it is run, since each command reads the configuration afresh.
class SoundCardBox : public CliSandbox {
public:
    // A capture PCM `name` that delivers `frames` and then nothing; what is
    // played into it lands in `name`.out.
    void definePcm(const std::string& name, const std::vector<short>& frames) {
        writeRaw(path(name + ".in"), frames);
        addConfiguration("pcm." + name + " {\n  type file\n  slave.pcm null\n  file \"" + path(name + ".out").string() +
                         "\"\n  infile \"" + path(name + ".in").string() + "\"\n  format raw\n}\n");
    }

    void addConfiguration(const std::string& text) {
        // The stream below truncates the file, so the whole text gathered so far is written each
        // time and earlier PCMs stay defined.
        config_ += text;
        fs::create_directories(root() / "home");
        std::ofstream(root() / "home/.asoundrc") << config_;
    }

private:
    std::string config_;
};

struct CardCase {
    const char* name;
    int cardRate;
    int cardLag;  // channel 2 behind channel 1 in samples of the card
    int lag;      // the same at 8 kHz
};

// 441 samples at 44.1 kHz and 480 at 48 kHz are exactly 80 at 8 kHz.
const CardCase kCardCases[] = {
    {"CardAt44100", 44100, 441, 80},
    {"CardAt48000", 48000, -480, -80},
};

class SoundCardMeasure : public testing::TestWithParam<CardCase> {
protected:
    SoundCardBox box;
};

// The scene has 40 * 2048 * 44100 / 8000 = 451584 frames at 44.1 kHz and 491520 at 48 kHz. The
// product before the division is about 3.6 billion, beyond an int, hence the LL.
TEST_P(SoundCardMeasure, FindsTheLeakOfTheSceneWithinOneSample) {
    const CardCase& c = GetParam();
    // Forty blocks' worth of the card's frames: the gain setting and 16 passes fit.
    box.definePcm("scene", noisePairFrames({c.cardRate, int(40LL * 2048 * c.cardRate / 8000), c.cardLag, 23}));
    nlohmann::json j = box.runJson({"measure", "--source", "alsa:scene", "--rate", std::to_string(c.cardRate),
                                    "--sections", sectionsArgument(kStretch), "--dir", box.programDir().string()});
    ASSERT_FALSE(j.empty());
    // The result must carry 8 kHz although the card ran faster, which shows that the recording was
    // converted before the correlation.
    EXPECT_EQ(j["sampling_hz"].get<double>(), kRate);
    EXPECT_EQ(j["passes"].get<int>(), 16);
    // One index of tolerance is left for the conversion between the two rates.
    EXPECT_NEAR(j["peak_index"].get<int>(), peakIndex(kPoints, c.lag), 1);
    // The delay has the opposite sign of the lag: 80 samples give -0.01 s, or 12.6 m of sound
    // path. Half of that shifts the leak from the middle towards channel 1, to 68.7 m.
    const double expected = distanceFromChannel1(kStretch, -c.lag / kRate);
    EXPECT_NEAR(j["distance_ch1_m"].get<double>(), expected, 0.01 * 150) << "within 1 % of the stretch";
}

// The case name becomes the suffix of the test name, so it may hold only letters and digits and
// must differ between cases.
INSTANTIATE_TEST_SUITE_P(Rates, SoundCardMeasure, testing::ValuesIn(kCardCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundCardRecord, WritesTheCardsSamplesUnchangedAndPlaysThemBack) {
    SoundCardBox box;
    // One second of frames, of which the command records half, so the end of the recording is set
    // by --seconds and not by the source running dry.
    const std::vector<short> frames = noisePairFrames({48000, 48000, 100, 5});
    box.definePcm("card", frames);
    const fs::path wav = box.path("field.wav");
    const CliResult r = box.run(
        {"record", "--source", "alsa:card", "--seconds", "0.5", "--rate", "48000", wav.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<short> recorded = readRaw(wav, 44);
    // Checked before the comparison, because std::equal takes its length from the recording alone
    // and would accept an empty one.
    ASSERT_EQ(recorded.size(), frames.size() / 2);
    EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), frames.begin()))
        << "the first half second, sample by sample";

    // Played into the file plugin's output file at the recording's rate.
    const CliResult both = box.run({"play", wav.string(), "--device", "card"});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    // Comparing the whole file also catches samples lost or added at either end.
    EXPECT_EQ(readRaw(box.path("card.out")), recorded);

    const CliResult green = box.run({"play", wav.string(), "--device", "card", "--channel", "2"});
    ASSERT_EQ(green.exitCode, 0) << green.err;
    const std::vector<short> played = readRaw(box.path("card.out"));
    // Playing one channel still writes stereo frames, so the size is unchanged; the loop below
    // relies on it for its indexes.
    ASSERT_EQ(played.size(), recorded.size());
    // Steps by frame: recorded[i + 1] is channel 2 of the frame and is expected on both sides.
    for (std::size_t i = 0; i < played.size(); i += 2) {
        ASSERT_EQ(played[i], recorded[i + 1]) << "channel 2 on the left at frame " << i / 2;
        ASSERT_EQ(played[i + 1], recorded[i + 1]);
    }
}

TEST(SoundCardRecord, ToStandardOutputTheSameRecordingAsIntoAFile) {
    SoundCardBox box;
    // 24000 frames at 48 kHz are exactly the half second asked for. Each run opens the input file
    // anew, so both record the same samples.
    box.definePcm("card", noisePairFrames({48000, 24000, 0, 5}));
    const fs::path wav = box.path("take.wav");
    const std::vector<std::string> record{"record", "--source", "alsa:card", "--seconds", "0.5", "--rate", "48000"};
    std::vector<std::string> toFile = record, toPipe = record;
    toFile.push_back(wav.string());
    toPipe.push_back("-");
    ASSERT_EQ(box.run(toFile).exitCode, 0);
    const CliResult piped = box.run(toPipe);
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    // The header is compared as well, so the sizes in it must be right even on an output that
    // cannot be rewound to fill them in later.
    EXPECT_EQ(piped.out, readFile(wav));
    EXPECT_FALSE(fs::exists(box.path("-"))) << "no file named -";
}

// What a WAV file cannot hold is refused before the card is even opened.
TEST(SoundCardRecord, ARecordingTooLongForAWavFileIsRefusedUpFront) {
    SoundCardBox box;
    const fs::path wav = box.path("long.wav");
    // At 4 bytes a frame, 1400 s at 768 kHz need 4300800000 bytes, over the limit of 32 bits; 1398
    // s need 4294656000 and still fit, 1399 s do not. The PCM does not exist, so exit code 2
    // instead of 4 shows that the length is checked first.
    const CliResult r = box.run(
        {"record", "--source", "alsa:nowhere", "--seconds", "1400", "--rate", "768000", wav.string()});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("more than the 4 GB a WAV file holds; at most 1398 s"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(wav));
}

// A long recording is written as it comes: ten minutes at 192 kHz (460 MB)
// from ALSA's null card go out with the memory of a short one.
TEST(SoundCardRecord, ALongRecordingIsStreamedNotHeld) {
    SoundCardBox box;
    box.addConfiguration(
        "pcm.endless {\n  type file\n  slave.pcm null\n  file \"/dev/null\"\n  infile \"/dev/zero\"\n"
        "  format raw\n}\n");
    // The shell sends the recording to /dev/null so that the test does not collect 460 MB itself.
    // The last "sh" only fills $0; the command follows as "$@".
    const CliResult r = box.runWrapped({"sh", "-c", "exec \"$@\" > /dev/null", "sh"},
                                       {"record", "--source", "alsa:endless", "--seconds", "600", "--rate", "192000",
                                        "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    struct rusage usage {};
    // For children, ru_maxrss is the largest peak of any single child waited for so far, not a
    // sum, and Linux gives it in kB. Other commands run earlier by this process count too.
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 300 * 1024) << "kB at most resident; the recording alone is 460 MB";
}

TEST(SoundCardFailures, ACardThatStopsDeliveringOrDoesNotExistIsReported) {
    SoundCardBox box;
    box.definePcm("brief", noisePairFrames({48000, 4800, 0, 3}));  // a tenth of a second

    // The tenth of a second ends long before a measurement is complete, so the command must give
    // up with an error and not wait for more.
    const CliResult measured = box.run({"measure", "--source", "alsa:brief", "--rate", "48000", "--sections",
                                        sectionsArgument(kStretch), "--dir", box.programDir().string()});
    EXPECT_EQ(measured.exitCode, 4);
    EXPECT_NE(measured.err.find("stopped delivering"), std::string::npos) << measured.err;

    const fs::path wav = box.path("cut.wav");
    const CliResult recorded = box.run(
        {"record", "--source", "alsa:brief", "--seconds", "1", "--rate", "48000", wav.string()});
    EXPECT_EQ(recorded.exitCode, 4);
    EXPECT_NE(recorded.err.find("stopped delivering"), std::string::npos) << recorded.err;
    // Samples did arrive before the source ran dry, so what was begun must not stay behind as a
    // WAV file.
    EXPECT_FALSE(fs::exists(wav)) << "no half recording";

    const CliResult missing = box.run({"measure", "--source", "alsa:nowhere", "--sections", sectionsArgument(kStretch),
                                       "--dir", box.programDir().string()});
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_NE(missing.err.find("no such sound card"), std::string::npos) << missing.err;
    // By default the ALSA library prints its own errors to standard error; the user should see
    // only the program's message.
    EXPECT_EQ(missing.err.find("ALSA lib"), std::string::npos) << "ALSA's own complaint stays quiet";
}

TEST(SoundCardFailures, ACardWithOneChannelIsRefused) {
    SoundCardBox box;
    // The multi plugin has as many channels as bindings, here one, whatever the null PCM behind it
    // would accept.
    box.addConfiguration(
        "pcm.mono {\n  type multi\n  slaves.a { pcm null; channels 1 }\n  bindings.0 { slave a; channel 0 }\n}\n");
    const CliResult r = box.run({"measure", "--source", "alsa:mono", "--sections", sectionsArgument(kStretch), "--dir",
                                 box.programDir().string()});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_NE(r.err.find("one channel only"), std::string::npos) << r.err;
}

TEST(SoundCardList, ListsThePcmsOfTheConfiguration) {
    SoundCardBox box;
    box.definePcm("fieldcard", noisePairFrames({48000, 480, 0, 3}));
    // A PCM that only plays is no card to measure with.
    box.addConfiguration("pcm.speakeronly {\n  type asym\n  playback.pcm null\n}\n");
    const CliResult r = box.run({"device", "sound-cards"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("fieldcard"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("speakeronly"), std::string::npos) << r.out;
    const nlohmann::json j = box.runJson({"device", "sound-cards"});
    ASSERT_TRUE(j["sound_cards"].is_array()) << j.dump();
    bool listed = false;
    // Searched by name, since the list may hold further PCMs besides the one defined here.
    for (const auto& card : j["sound_cards"]) listed = listed || card["name"] == "fieldcard";
    EXPECT_TRUE(listed) << j.dump(1);
}

// The sound arrives on standard input, which cannot be rewound, so the header and samples have to
// be read in one pass.
TEST(WavFromStandardInput, MeasuresARecordingArrivingThroughAPipe) {
    CliSandbox box;
    const fs::path wav = box.path("pair.wav");
    ASSERT_TRUE(writeNoisePair(wav, {8000, 24 * 2048, 100, 17}));
    const CliResult r = box.runPiped({"measure", "--source", "wav:-", "--sections", sectionsArgument(kStretch), "--dir",
                                      box.programDir().string(), "--json"},
                                     readFile(wav));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // With exceptions off, bad JSON gives a discarded value that is no object, and the next check
    // fails with the output shown.
    const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_EQ(j["passes"].get<int>(), 16);
    // The recording is already at 8 kHz and needs no conversion, so the peak must be exact here.
    EXPECT_EQ(j["peak_index"].get<int>(), peakIndex(kPoints, 100));
}

}  // namespace
}  // namespace lc::clirun
