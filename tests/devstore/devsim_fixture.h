// SPDX-License-Identifier: GPL-3.0-or-later
// Devstore against devsim: emulated bus lines on pseudo-terminals, mapped to
// port numbers in a configuration folder of this test process's own.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "tests/support/temp_dir.h"
#include "tools/devsim/handheld.h"
#include "tools/devsim/line_server.h"

namespace lc::devstore::test {

// The configuration folder and working directory of the whole test process:
// Devstore takes its settings and its single-instance lock at its first use.
inline const lc::test::TempDir& processFolder() {
    static lc::test::TempDir folder;
    static const bool prepared = [] {
        std::filesystem::create_directories(folder.path() / "config");
        ::setenv("LEAKCORR_CONFIG_DIR", (folder.path() / "config").c_str(), 1);
        lc::test::writeAll(folder.path() / "config" / "Devstore.Ini", "[GENERAL]\nTIMEOUT-TIME=3000\nDEBUG-MODE=0\n");
        return true;
    }();
    (void)prepared;
    return folder;
}

inline std::filesystem::path configFolder() { return processFolder().path() / "config"; }

inline std::vector<std::uint8_t> fileBytes(std::size_t n, unsigned seed) {
    std::vector<std::uint8_t> bytes(n);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = std::uint8_t(x);
    }
    return bytes;
}

class DevsimTest : public ::testing::Test {
protected:
    // Port 1: a line with other devices; port 2: the handheld with `files`
    // beside a sensor; ports 3 and 4 are not there.
    void startLines(const std::vector<devsim::FlashFile>& files, const devsim::HandheldSettings& settings = {}) {
        processFolder();
        devsim::DeviceLine other;
        other.devices.emplace_back(501, "Sensor");
        other.devices.emplace_back(502, "Vantor2");
        devsim::DeviceLine handheld;
        handheld.devices.emplace_back(601, "Sensor");
        handheld.devices.push_back(devsim::makeHandheld(settings, files));
        lines_.push_back(std::make_unique<devsim::LineServer>(std::move(other)));
        lines_.push_back(std::make_unique<devsim::LineServer>(std::move(handheld)));
        IniFile ports;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            std::string error;
            ASSERT_TRUE(lines_[i]->openPty(&error)) << error;
            lines_[i]->start();
            ports.setValue("Ports", "COM" + std::to_string(i + 1), lines_[i]->path());
        }
        ports.setValue("Ports", "COM3", (processFolder().path() / "no-such-port-3").string());
        ports.setValue("Ports", "COM4", (processFolder().path() / "no-such-port-4").string());
        ASSERT_TRUE(ports.save(configFolder() / "drv_bus.ini"));
    }

    void TearDown() override {
        for (auto& line : lines_) line->stop();
    }

    devsim::LineServer& handheldLine() { return *lines_.at(1); }

    std::vector<std::unique_ptr<devsim::LineServer>> lines_;
};

}  // namespace lc::devstore::test
