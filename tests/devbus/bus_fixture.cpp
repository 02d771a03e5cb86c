// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/devbus/bus_fixture.h"

#include "devbus/src/bus_state.h"
#include "tools/devsim/faults.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <fstream>
#include <random>

namespace lc::test {

// Ties the bus library to an emulated line for the length of one test. SetUp() points the library
// at a private folder and resets its settings, serve() runs the line on a pseudo-terminal and
// selects it as COM1, and TearDown() undoes both. The library's settings and exchange clock belong
// to the process, so a change left behind would reach the next test. addFault(), received() and
// clearReceived() go through onLine() and therefore need serve() first.
std::string errorText() {
    char text[256] = {};
    int32_t n = GetExtendedErrorInformation(text);
    EXPECT_EQ(n, static_cast<int32_t>(std::string(text).size()));
    return text;
}

void mapPorts(const std::filesystem::path& configDir, const std::string& com1, const std::string& com2,
              const std::string& com3, const std::string& com4) {
    std::ofstream out(configDir / "drv_bus.ini");
    out << "[Ports]\n";
    const std::string paths[] = {com1, com2, com3, com4};
    // An empty path writes no entry, so a port can be left unmapped; index 0 becomes COM1.
    for (int i = 0; i < 4; ++i)
        if (!paths[i].empty()) out << "COM" << (i + 1) << "=" << paths[i] << "\n";
}

void BusTest::SetUp() {
    ::setenv("LEAKCORR_CONFIG_DIR", config().c_str(), 1);
    previousDir_ = std::filesystem::current_path();
    std::filesystem::current_path(work());
    // A closed port accepts the settings; the library keeps them for the
    // life of the process, so every test starts from the same ones.
    StopCommunication();
    EchoMode(0);
    SetDebugMode(0);
    ASSERT_EQ(SetBaudRate(115200), 1);
}

void BusTest::TearDown() {
    // The port closes while the server still runs, so that it can answer the release requests this
    // sends to the devices.
    StopCommunication();
    EchoMode(0);
    SetDebugMode(0);
    // The clock from serve() holds a bare pointer to the server and must be replaced before the
    // server is destroyed.
    bus::state().exchangeClock = [](bool) { return bus::tickMs(); };
    if (server_) server_->stop();
    server_.reset();
    std::filesystem::current_path(previousDir_);
    ::unsetenv("LEAKCORR_CONFIG_DIR");
}

void BusTest::serve(devsim::DeviceLine line) {
    server_ = std::make_unique<devsim::LineServer>(std::move(line));
    std::string error;
    ASSERT_TRUE(server_->openPty(&error)) << error;
    server_->start();
    // The reply windows count the line's time, not the time a loaded machine
    // took to run the server's thread.
    bus::state().exchangeClock = [server = server_.get()](bool written) { return server->lineTimeMs(written); };
    mapPorts(config(), server_->path());
    ASSERT_EQ(SetCommPort(1), 1) << errorText();
}

devsim::DeviceLine BusTest::lineWith(std::initializer_list<std::uint32_t> fabs) {
    devsim::DeviceLine line;
    for (std::uint32_t fab : fabs) line.devices.emplace_back(fab);
    return line;
}

void BusTest::startWith(devsim::DeviceLine line, std::uint8_t expected) {
    serve(std::move(line));
    ASSERT_EQ(StartCommunication(1000), expected) << errorText();
    // Drops the requests of the start itself, so that received() counts from the test's own calls.
    clearReceived();
}

std::thread BusTest::holdUpServer(int ms) {
    std::mutex m;
    std::condition_variable held;
    bool holding = false;
    std::thread t([&, server = server_.get(), ms] {
        server->withLine([&](devsim::DeviceLine&) {
            {
                std::lock_guard<std::mutex> lock(m);
                holding = true;
            }
            held.notify_one();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return 0;
        });
    });
    // Returns once the thread is inside withLine(), so the hold-up has begun before the caller
    // sends its next request.
    std::unique_lock<std::mutex> lock(m);
    held.wait(lock, [&] { return holding; });
    return t;
}

void BusTest::addFault(const std::string& text) {
    devsim::Fault fault;
    std::string error;
    ASSERT_TRUE(devsim::parseFault(text, &fault, &error)) << error;
    onLine([&](devsim::DeviceLine& line) { line.addFault(fault); });
}

std::size_t BusTest::received(const std::string& target) {
    devsim::Fault probe;
    std::string error;
    // Borrows the fault parser to read the target; "drop" merely completes the syntax, and the
    // probe is never added to the line.
    EXPECT_TRUE(devsim::parseFault("drop@" + target, &probe, &error)) << error;
    return onLine([&](devsim::DeviceLine& line) { return line.countReceived(probe.target); });
}

void BusTest::clearReceived() {
    onLine([](devsim::DeviceLine& line) { line.clearReceived(); });
}

}  // namespace lc::test
