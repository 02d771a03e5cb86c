// SPDX-License-Identifier: GPL-3.0-or-later
// One handheld's recordings, served by devsim on pseudo-terminals and
// written to a folder, for the tests of the whole import. The lines start
// once per test program; every test imports into a program folder of its own.
#pragma once

#include <stdexcept>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/ini_file.h"
#include "tests/support/recording_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/e2e/import/child_process.h"

namespace lc::test {

namespace fs = std::filesystem;

inline void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A recording whose cross spectrum is that of a noise reaching channel 2
// `delay` samples after channel 1, so that its correlation has one clear peak.
inline std::vector<uint8_t> makeDelayedRecording(uint16_t points, uint8_t sectionsMinusOne, int delay) {
    std::vector<uint8_t> data = makeRecording(points, sectionsMinusOne);
    const std::size_t bins = points / 2 + 1;
    auto put = [&](int array, std::size_t bin, float value) {
        const auto word = pcToDsp(value);
        std::memcpy(&data[kRecordingHeaderBytes + (array * bins + bin) * 4], word.data(), 4);
    };
    for (std::size_t i = 0; i < bins; ++i) {
        const double phase = -2.0 * 3.14159265358979 * double(i) * delay / points;
        put(0, i, float(100.0 * std::cos(phase)));
        put(1, i, float(100.0 * std::sin(phase)));
        put(2, i, 100.0f);
        put(3, i, 100.0f);
    }
    return data;
}

// Slots 0, 2 and 3 are used (0 and 2 in the same second of the year 99),
// slot 1 is empty and slot 4's day 32 marks it empty though its file exists.
// The recordings differ in FFT length and in their number of sections.
struct HandheldFiles {
    std::vector<uint8_t> index;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> recordings;

    HandheldFiles() {
        index = makeIndex({{0, 45}, {2, 45}, {3, 50}, {4, 51}}, 99);
        index[4 + 4 * 22 + 2] = 32;
        recordings = {{"erhdsp00.kor", makeDelayedRecording(256, 0, 10)},
                      {"erhdsp02.kor", makeDelayedRecording(512, 1, -20)},
                      {"erhdsp03.kor", makeDelayedRecording(256, 2, 5)},
                      {"erhdsp04.kor", makeRecording(256, 0)}};
    }
    void writeTo(const fs::path& folder) const {
        fs::create_directories(folder);
        writeBytes(folder / "erhuedsp.kor", index);
        for (const auto& [name, bytes] : recordings) writeBytes(folder / name, bytes);
    }
};

// The names the three used slots get, in slot order.
inline const std::vector<std::string> kImportedNames = {"HA_05-03-99_09-07-45.cor", "HA_05-03-99_09-07-45_2.cor",
                                                        "HA_05-03-99_09-07-50.cor"};

class ImportEnvironment {
public:
    static ImportEnvironment& get() {
        static ImportEnvironment environment;
        return environment;
    }

private:
    test::TempDir tmp_{"leakcorr-import-e2e"};

public:
    fs::path root = tmp_.path();
    fs::path medium;      // the handheld's files as a folder
    fs::path cliConfig;   // leakcorr-cli's: port 1 the sound handheld, no other port
    fs::path walkConfig;  // this process's: port 1 sound, port 2 with a wrong checksum
    std::unique_ptr<DevsimProcess> sound, badChecksum;

    // The started processes' ports are there.
    bool ready() const { return !sound->path().empty() && !badChecksum->path().empty(); }

private:
    ImportEnvironment() {
        medium = root / "medium";
        HandheldFiles files;
        files.writeTo(medium);
        sound = std::make_unique<DevsimProcess>(std::vector<std::string>{DEVSIM_PROGRAM, "--flash", medium.string()});
        badChecksum = std::make_unique<DevsimProcess>(
            std::vector<std::string>{DEVSIM_PROGRAM, "--flash", medium.string(), "--bad-crc", "erhdsp03.kor"});
        cliConfig = root / "cli-config";
        walkConfig = root / "walk-config";
        const std::string absent = (root / "no-such-port").string();
        writeConfig(cliConfig, {sound->path(), absent, absent, absent});
        writeConfig(walkConfig, {sound->path(), badChecksum->path(), absent, absent});
        // Devstore takes its settings and lock from here at its first use in this process.
        ::setenv("LEAKCORR_CONFIG_DIR", walkConfig.c_str(), 1);
    }
    ~ImportEnvironment() {
        sound.reset();
        badChecksum.reset();  // before the folder they serve goes
    }

    static void writeConfig(const fs::path& dir, const std::vector<std::string>& ports) {
        fs::create_directories(dir);
        IniFile ini;
        for (std::size_t i = 0; i < ports.size(); ++i) ini.setValue("Ports", "COM" + std::to_string(i + 1), ports[i]);
        ini.save(dir / "drv_bus.ini");
        std::ofstream(dir / "Devstore.Ini") << "[GENERAL]\nTIMEOUT-TIME=3000\nDEBUG-MODE=0\n";
    }
};

// A program folder of the running test's own.
inline fs::path testFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = ImportEnvironment::get().root / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// leakcorr-cli with its own configuration folder, in the locale `lang`.
inline ProgramRun runCli(std::vector<std::string> args, const std::string& lang = "de_DE.UTF-8") {
    args.insert(args.begin(), LEAKCORR_CLI_PROGRAM);
    return runProgram(args, {{"LEAKCORR_CONFIG_DIR", ImportEnvironment::get().cliConfig.string()},
                             {"LANG", lang},
                             {"LC_ALL", ""},
                             {"LC_MESSAGES", ""}});
}

inline nlohmann::json parseJson(const ProgramRun& run) {
    auto j = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << run.out << run.err;
    return j;
}

}  // namespace lc::test
