// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-cli record, play and device sound-cards: field recordings from a
// sound card, listening to them, and the cards there are.
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "acq/alsa_pcm.h"
#include "acq/sound_card_list.h"
#include "acq/sound_player.h"
#include "files/wav_writer.h"
#include "platform/daq_settings.h"
#include "platform/regular_file.h"
#include "tools/cli/commands.h"
#include "engine/json_schema_version.h"
#include "tools/cli/recording_output.h"

namespace lc::cli {
namespace {

// A recording without --rate is made at the rate most cards run at.
constexpr double kPreferredRecordingRate = 48000.0;
// The step of both reading and redrawing: 4800 frames at 48000 Hz.
constexpr double kChunkSeconds = 0.1;
constexpr int kBarWidth = 30;

// Returns the exit code as well as printing, so a command can report a card's failure and leave in
// one statement.
int deviceFailure(const SoundCardFailure& failure) {
    std::fprintf(stderr, "leakcorr-cli: %s\n", describe(failure).c_str());
    return kExitDevice;
}

// Scales to 16 bits and clamps before narrowing: 0.5 becomes 16384, while 1.0 becomes 32768, one
// more than the type holds, and is held at 32767. The lower end, -1.0, fits exactly as -32768.
int16_t toSample16(float x) { return int16_t(std::clamp(std::lround(double(x) * 32768.0), -32768L, 32767L)); }

// Peak level in dB of full scale; clipped at the top of the scale.
std::string levelText(int16_t peak) {
    // toSample16() holds louder input at these two values, so a peak at either end is shown as
    // clipped rather than as a level.
    if (peak >= 32767 || peak <= -32768) return "  CLIP";
    // Silence has no logarithm to print.
    if (peak == 0) return "  -inf";
    char text[16];
    // Half of full scale, 16384, gives -6.0.
    std::snprintf(text, sizeof text, "%6.1f", 20.0 * std::log10(std::abs(double(peak)) / 32768.0));
    return text;
}

// The bar and the peak levels of the last chunk on a terminal.
void showRecording(double done, double total, int16_t peakLeft, int16_t peakRight) {
    // Capped at the full width; a larger count would make the length of the blank part negative.
    const int filled = int(kBarWidth * std::min(1.0, done / total));
    std::fprintf(stderr, "\r[%s%s] %6.1f/%.1f s  yellow %s dBFS  green %s dBFS", std::string(filled, '#').c_str(),
                 std::string(kBarWidth - filled, ' ').c_str(), done, total, levelText(peakLeft).c_str(),
                 levelText(peakRight).c_str());
    std::fflush(stderr);
}

// The samples go into the WAV file as they are in memory.
static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");

// Returns the loudest sample of one channel of the interleaved pairs, with its sign, so that
// levelText() can tell both ends of the scale. The magnitudes are compared as int because that of
// -32768 does not fit in 16 bits. No frames give 0.
int16_t peakOf(const int16_t* frames, std::size_t count, int channel) {
    int16_t peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int16_t s = frames[2 * i + channel];
        if (std::abs(int(s)) > std::abs(int(peak))) peak = s;
    }
    return peak;
}

}  // namespace

// Settles everything that can refuse the recording before the first sample is read: the card, its
// rate, the length, the output and the configuration. The rate comes early because the length
// check, the frame count, the header and the chunk size all depend on it.
int recordCommand(const Options& o) {
    SoundCardFailure failure;
    const std::string& name = o.measure.source.soundCard;
    auto pcm = AlsaPcm::open(name, AlsaPcm::Direction::kCapture, failure);
    if (!pcm) return deviceFailure(failure);
    // The candidates are tried against the card just opened; 0 means that none was accepted.
    const unsigned rate = chooseCardRate(kPreferredRecordingRate, o.measure.cardRate,
                                         [&](unsigned r) { return pcm->acceptsRate(r); });
    if (rate == 0)
        return deviceFailure(cardFailure(SoundCardError::kRefused, name,
                                         o.measure.cardRate ? std::to_string(o.measure.cardRate) + " Hz is not offered"
                                                            : "no common rate offered"));
    // Found out now, not after an hour of capture.
    if (std::string tooLong = recordingLengthProblem(o.sound.seconds, rate); !tooLong.empty()) {
        std::fprintf(stderr, "leakcorr-cli: %s\n", tooLong.c_str());
        return kExitUsage;
    }
    const std::size_t total = recordingFrames(o.sound.seconds, rate);
    // The header states the final number of frames before any sample exists, so the loop below has
    // to deliver exactly `total` of them.
    const std::string header = stereoWavHeader(total, rate);
    RecordingOutput output;
    std::string error;
    // Two channels of two bytes make 4 bytes a frame; the header is counted in the room asked for
    // and written first.
    if (!output.open(o.file, header.size() + 4 * total, error) || !output.write(header.data(), header.size(), error)) {
        std::fprintf(stderr, "leakcorr-cli: %s\n", error.c_str());
        return kExitFile;
    }
    if (!pcm->configure(rate, failure)) return deviceFailure(failure);

    // The samples go out a tenth of a second at a time: an hour at a high
    // rate needs no more memory than a second.
    const std::size_t chunk = std::max<std::size_t>(1, std::size_t(kChunkSeconds * rate));
    std::vector<float> frames(2 * chunk);
    std::vector<int16_t> samples(2 * chunk);
    const bool terminal = !o.quiet && ::isatty(STDERR_FILENO) == 1;
    const std::string where = isStandardStream(o.file) ? "standard output" : o.file;
    // `done` counts frames already handed to the output. The last chunk is cut to what remains:
    // 12000 frames at 48000 Hz go out as 4800, 4800 and 2400.
    for (std::size_t done = 0; done < total;) {
        const std::size_t want = std::min(chunk, total - done);
        if (!pcm->read(frames.data(), want, failure)) {
            // Ends the bar's line so that the message starts on its own.
            if (terminal) std::fputc('\n', stderr);
            if (isStandardStream(o.file))
                std::fprintf(stderr, "leakcorr-cli: the recording on standard output ends after %.1f s\n",
                             double(done) / rate);
            else
                std::fprintf(stderr, "leakcorr-cli: nothing written to %s after %.1f s\n", o.file.c_str(),
                             double(done) / rate);
            // Leaves without output.finish(), so a file is not committed. Bytes already sent to
            // standard output cannot be taken back, hence the two different messages above.
            return deviceFailure(failure);
        }
        // Left and right alternate, so `want` frames are twice as many samples.
        for (std::size_t i = 0; i < 2 * want; ++i) samples[i] = toSample16(frames[i]);
        if (!output.write(samples.data(), 4 * want, error)) {
            if (terminal) std::fputc('\n', stderr);
            std::fprintf(stderr, "leakcorr-cli: %s\n", error.c_str());
            return kExitFile;
        }
        done += want;
        if (terminal)
            showRecording(double(done) / rate, o.sound.seconds, peakOf(samples.data(), want, 0),
                          peakOf(samples.data(), want, 1));
    }
    if (terminal) std::fputc('\n', stderr);
    // The commit can fail after every write has succeeded, so success is reported only after it.
    if (!output.finish(error)) {
        std::fprintf(stderr, "leakcorr-cli: %s\n", error.c_str());
        return kExitFile;
    }
    if (!o.quiet) std::fprintf(stderr, "%s: %zu frames at %u Hz from %s\n", where.c_str(), total, rate, name.c_str());
    return kExitOk;
}

// Opens the file and checks its form before touching the sound card, then plays it block by block,
// so memory use does not grow with the recording's length.
int playCommand(const Options& o) {
    const int fd = openRegularFile(o.file);
    if (fd < 0) {
        std::fprintf(stderr, "leakcorr-cli: cannot read %s: %s\n", o.file.c_str(),
                     errno == EINVAL ? "not a regular file" : std::strerror(errno));
        return kExitFile;
    }
    SF_INFO info{};
    // SF_TRUE hands the descriptor to the library, which closes it in sf_close(); closing it here
    // as well would close it twice.
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open_fd(fd, SFM_READ, &info, SF_TRUE), sf_close);
    // `info` is looked at only when the file opened. Two channels are required because the buffer
    // below has room for just two samples a frame.
    if (!file || info.channels != 2 || info.samplerate < 1000 || info.samplerate > 768000) {
        std::fprintf(stderr, "leakcorr-cli: %s is no two-channel recording\n", o.file.c_str());
        return kExitFile;
    }
    // A device named on the command line goes before the one in the settings.
    const std::string device = o.sound.device.empty() ? readDaqSettings().soundCard : o.sound.device;
    SoundCardFailure failure;
    auto player = SoundPlayer::open(device, info.samplerate, failure);
    if (!player) return deviceFailure(failure);
    std::vector<int16_t> frames(2 * 4096);
    sf_count_t got = 0;
    // The count is in frames, not samples, so 4096 fills the buffer of 8192 values. The last block
    // may be shorter, and only the frames read are played.
    while ((got = sf_readf_short(file.get(), frames.data(), 4096)) > 0)
        if (!player->play(frames.data(), std::size_t(got), o.sound.channel, failure)) return deviceFailure(failure);
    player->finish();
    return kExitOk;
}

// Finding no card is an answer and not a failure: both forms return kExitOk.
int soundCardsCommand(bool json) {
    const std::vector<SoundCardEntry> cards = captureDevices();
    if (json) {
        // Made an array from the start, so without cards the output holds an empty list and not
        // null.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const SoundCardEntry& card : cards)
            list.push_back({{"name", card.name}, {"description", card.description}});
        // By default dump() throws on text that is not valid UTF-8; with this handler a bad byte
        // in a card's description is replaced and the list still comes out.
        std::cout << engine::versioned(nlohmann::ordered_json{{"sound_cards", list}})
                         .dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                  << "\n";
        return kExitOk;
    }
    if (cards.empty()) {
        std::puts(
            "no sound card that captures was found (ALSA names none); a PCM of an ALSA configuration can still be "
            "named");
        return kExitOk;
    }
    for (const SoundCardEntry& card : cards) std::printf("%-36s %s\n", card.name.c_str(), card.description.c_str());
    return kExitOk;
}

}  // namespace lc::cli
