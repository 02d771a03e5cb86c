// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpora of the fuzz harnesses from files this program
// writes itself: a first start's files, measurements of several transform
// lengths, settings files, recordings as the handheld stores them and a
// flash image holding them. Usage: make_seeds OUTPUT_FOLDER
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "devbus/src/crc16_kermit.h"
#include "devstore/reader/directory_record.h"
#include "files/measurement_file.h"
#include "platform/ini_file.h"
#include "tests/support/measurement_fixture.h"
#include "tests/support/recording_fixture.h"
#include "view/builtin_texts.h"

namespace {

namespace fs = std::filesystem;
namespace ds = lc::devstore;

void write(const fs::path& path, const void* data, std::size_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), std::streamsize(size));
}
void write(const fs::path& path, const std::string& bytes) { write(path, bytes.data(), bytes.size()); }
void write(const fs::path& path, const std::vector<uint8_t>& bytes) { write(path, bytes.data(), bytes.size()); }

void copyFile(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// Files as the program reads them, directory table first: each file in
// whole blocks with the link to the next block after its data.
std::vector<uint8_t> flashImage(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
    std::vector<uint8_t> flash(ds::kDirectoryBytes, 0);
    for (std::size_t f = 0; f < files.size(); ++f) {
        const auto& bytes = files[f].second;
        const std::size_t blocks = std::max<std::size_t>(1, (bytes.size() + ds::kBlockDataBytes - 1) /
                                                                ds::kBlockDataBytes);
        const auto first = static_cast<uint32_t>(flash.size());
        flash.resize(flash.size() + blocks * ds::kFlashBlockBytes, 0);
        for (std::size_t b = 0; b < blocks; ++b) {
            const uint32_t block = first + uint32_t(b * ds::kFlashBlockBytes);
            const std::size_t from = b * ds::kBlockDataBytes;
            const std::size_t n = std::min<std::size_t>(ds::kBlockDataBytes,
                                                        bytes.size() - std::min(from, bytes.size()));
            std::copy_n(bytes.begin() + from, n, flash.begin() + block);
            const uint32_t link = b + 1 < blocks ? block + ds::kFlashBlockBytes : 0;
            for (int i = 0; i < 4; ++i) flash[block + ds::kBlockDataBytes + i] = uint8_t(link >> (8 * i));
        }
        ds::DirectoryRecord r;
        r.setFileName(files[f].first);
        r.address = first;
        r.sizeField = ds::storedFromFileSize(uint32_t(bytes.size())) | (f % 2 ? ds::kCrcInvalidBit : 0);
        r.crc = lc::bus::crc16Kermit(bytes.data(), bytes.size());
        r.encode(flash.data() + f * ds::kRecordBytes);
    }
    return flash;
}

// A canonical WAV file: RIFF header, fmt chunk of `format` (1 PCM, 3 float)
// and `frames` frames of a slow ramp.
std::string wavFile(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames) {
    std::string b;
    auto put = [&b](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b += char((v >> (8 * i)) & 0xff);
    };
    const uint32_t block = channels * (bits / 8u);
    b += "RIFF";
    put(36 + frames * block, 4);
    b += "WAVEfmt ";
    put(16, 4);
    put(format, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * block, 4);
    put(block, 2);
    put(bits, 2);
    b += "data";
    put(frames * block, 4);
    for (uint32_t f = 0; f < frames; ++f)
        for (uint16_t c = 0; c < channels; ++c) {
            const float x = float(int(f % 200) - 100) / 120.0f * (c == 0 ? 1.0f : -1.0f);
            if (format == 3) {
                uint32_t word;
                std::memcpy(&word, &x, 4);
                put(word, 4);
            } else {
                put(uint32_t(int32_t(x * float(1 << (bits - 1)) * 0.9f)), bits / 8);
            }
        }
    return b;
}

// A bitmap file: file header, a Windows (40) or OS/2 (12) information
// header and zero pixels; `compression` 1 is RLE8 with an image size of its own.
std::string bitmapFile(uint32_t infoSize, int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0) {
    std::string b(14 + infoSize, '\0');
    auto put = [&b](std::size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + std::size_t(i)] = char((v >> (8 * i)) & 0xff);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(10, 14 + infoSize, 4);
    put(14, infoSize, 4);
    const uint32_t row = (uint32_t(bits) * uint32_t(std::abs(width)) + 31) / 32 * 4;
    const uint32_t pixels = compression ? 64 : row * uint32_t(std::abs(height));
    if (infoSize == 40) {
        put(18, uint32_t(width), 4);
        put(22, uint32_t(height), 4);
        put(26, 1, 2);
        put(28, bits, 2);
        put(30, compression, 4);
        put(34, pixels, 4);
    } else {
        put(18, uint32_t(width), 2);
        put(20, uint32_t(height), 2);
        put(22, 1, 2);
        put(24, bits, 2);
    }
    b.resize(b.size() + pixels, '\0');
    put(2, uint32_t(b.size()), 4);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds OUTPUT_FOLDER\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path start = out / "first-start";
    fs::create_directories(start);

    // A first start writes the start measurement, parameter sets and tables.
    auto st = std::make_unique<lc::ProgramState>();
    lc::prepareHeadlessState(*st);
    lc::init(*st, start);
    copyFile(start / lc::kStartMeasurementFile, out / "measurement_file/cwstart.cor");
    copyFile(start / "cwparast.dat", out / "parameter_file/cwparast.dat");
    copyFile(start / "cwsvelst.dat", out / "velocity_table/cwsvelst.dat");
    for (uint32_t n : {256u, 1024u}) {
        auto m = std::make_unique<lc::ProgramState>();
        lc::test::makeMeasurement(*m, n, n);
        std::string bytes;
        if (lc::encodeMeasurement(*m, bytes) != lc::kMessOk) continue;
        write(out / ("measurement_file/n" + std::to_string(n) + ".cor"), bytes);
        // The band search takes the short ones: its paths do not depend on
        // the length, and a short file makes more inputs.
        write(out / ("frequency_analysis/n" + std::to_string(n) + ".cor"), bytes);
    }

    lc::IniFile bus;
    bus.setValue("Ports", "COM1", "/tmp/leakcorr-com1");
    bus.setValue("Ports", "COM2", "/dev/ttyUSB0");
    write(out / "ini_file/drv_bus.ini", bus.text());
    lc::IniFile daq;
    daq.setValue("DAQ", "Folder", "mcc");
    daq.setValue("DAQ", "Library", "/usr/local/lib/libcbsim.so");
    write(out / "ini_file/leakcorr.ini", daq.text());

    std::string language = "Sprachdatei\n";
    int n = 1;
    for (const lc::BuiltinText& t : lc::builtinTexts()) {
        if (n > 40) break;
        language += std::to_string(n++) + ". \n" + t.text + "\n";
    }
    language += "*/\n";
    write(out / "language_file/short.lan", language);

    const auto index = lc::makeIndex({{0, 45}, {1, 45}, {4, 12}});
    const auto small = lc::makeRecording(256, 0);
    const auto threeSections = lc::makeRecording(512, 2, 8);
    write(out / "device_recording/erhuedsp.kor", index);
    write(out / "device_recording/erhdsp00.kor", small);
    write(out / "device_recording/erhdsp01.kor", threeSections);
    write(out / "flash_reader/handheld.img",
          flashImage({{"erhuedsp.kor", index}, {"erhdsp00.kor", small}, {"erhdsp01.kor", threeSections}}));

    // Bus replies: a device answering each service with its FAB number, a
    // good status and some data, the check byte set by the harness.
    std::vector<uint8_t> replies;
    for (uint8_t dataBytes : {0, 2, 4, 16, 251}) {
        std::vector<uint8_t> r{0x55, 0x67, 0x12, 0, 0, 0, dataBytes};
        for (uint8_t i = 0; i < dataBytes; ++i) r.push_back(uint8_t('A' + i % 26));
        r.push_back(0);
        replies.push_back(1);
        replies.push_back(uint8_t(r.size()));
        replies.insert(replies.end(), r.begin(), r.end());
    }
    for (uint8_t call = 0; call < 6; ++call) {
        std::vector<uint8_t> seed{call};
        seed.insert(seed.end(), replies.begin(), replies.end());
        write(out / ("bus_reply/call" + std::to_string(call) + ".bin"), seed);
    }
    write(out / "bus_reply/poll.bin", std::vector<uint8_t>{5, 1, 6, 0xFF, 0x67, 0x12, 0, 0, 0});

    // Batch manifests as the README shows them, with the cells a row may
    // hold, quoting, a byte-order mark and rows that fail alone.
    write(out / "batch_manifest/full.csv",
          std::string("file,sections,kind,band,curve,window,passes,auto_filter\n"
                      "site1.wav,150:1260,,,,,all,\n"
                      "night/site2.wav,100:1200;50:1400,cross,200-1500,top,hanning,,1\n"
                      "stored.cor,200:1000,,100-2000,,,,\n"
                      "\"a,b.wav\",150:1260,auto2,,,,20,no\n"
                      "site1.wav,150:1260,,,,,,maybe\n"
                      "../elsewhere/x.flac,3000:2000,,,,,,\n"));
    write(out / "batch_manifest/short.csv", std::string("\xEF\xBB\xBF"
                                                        "file,sections\r\n/abs/a.wav,1:150\r\n\r\n"
                                                        "a.wav,150:1260\r\n-dash.cor,10:1000\r\n"));

    // Recordings: 16-bit stereo as the field recorder writes them, float and
    // 24-bit at other rates, and a mono file the program refuses.
    write(out / "wav_header/pcm16_8k.wav", wavFile(1, 2, 8000, 16, 2048));
    write(out / "wav_header/float_44k.wav", wavFile(3, 2, 44100, 32, 4096));
    write(out / "wav_header/pcm24_16k.wav", wavFile(1, 2, 16000, 24, 1024));
    write(out / "wav_header/mono.wav", wavFile(1, 1, 8000, 16, 512));

    // Logos: Windows headers of 24 and 8 bits (bottom-up and top-down), RLE,
    // and the OS/2 header.
    write(out / "bitmap_header/logo24.bmp", bitmapFile(40, 64, 32, 24));
    write(out / "bitmap_header/topdown8.bmp", bitmapFile(40, 13, -7, 8));
    write(out / "bitmap_header/rle8.bmp", bitmapFile(40, 100, 50, 8, 1));
    write(out / "bitmap_header/os2.bmp", bitmapFile(12, 17, 9, 1));
    return 0;
}
