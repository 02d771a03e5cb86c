// SPDX-License-Identifier: GPL-3.0-or-later
// A test bench for the bus library: a private configuration folder and
// working folder, and an emulated line served on a pseudo-terminal in a
// thread, mapped to COM1.
#pragma once

#include "devbus/drv_bus.h"
#include "tools/devsim/device_line.h"
#include "tools/devsim/line_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace lc::test {

// The library's error text.
std::string errorText();

// Writes drv_bus.ini in the configuration folder with the given COM1..COM4 paths.
void mapPorts(const std::filesystem::path& configDir, const std::string& com1, const std::string& com2 = "",
              const std::string& com3 = "", const std::string& com4 = "");

class BusTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Serves `line` on a pseudo-terminal mapped to COM1 and selects COM1 at 115200 baud.
    void serve(devsim::DeviceLine line);
    // A line with plain devices of the given FAB numbers.
    static devsim::DeviceLine lineWith(std::initializer_list<std::uint32_t> fabs);
    // serve() and StartCommunication; expects `expected` devices.
    void startWith(devsim::DeviceLine line, std::uint8_t expected);

    template <typename F>
    auto onLine(F f) {
        server_->waitIdle();
        return server_->withLine(f);
    }
    void addFault(const std::string& text);
    // Keeps the server from answering for `ms` from now, as a loaded machine
    // may: a thread of its own holds the line's lock. Join the thread.
    std::thread holdUpServer(int ms);
    // Requests the line received that match a fault target such as "read=16".
    std::size_t received(const std::string& target);
    void clearReceived();

    std::filesystem::path config() const { return config_.path(); }
    std::filesystem::path work() const { return work_.path(); }
    const std::string& ptyPath() const { return server_->path(); }

private:
    TempDir config_;
    TempDir work_;
    std::filesystem::path previousDir_;
    std::unique_ptr<devsim::LineServer> server_;
};

}  // namespace lc::test
