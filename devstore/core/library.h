// SPDX-License-Identifier: GPL-3.0-or-later
// The library around the flash reader: bus opening and port selection, the
// keep-alive bus timer, the message log and log files, the progress display
// and the settings. One instance per process serves the plain exports and
// every object; tests make their own over a fake bus.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "devstore/core/host_ui.h"
#include "devstore/core/settings.h"
#include "devstore/reader/flash_reader.h"

namespace lc::devstore {

struct LibraryPlaces {
    std::filesystem::path libraryDir;  // the folder of the library file
    std::filesystem::path configDir;   // the per-user configuration folder
    std::filesystem::path currentDir;  // the working directory at load time
};

class Library : public ReaderHost {
public:
    static constexpr std::uint8_t kSearchPorts = 0xFF;
    static constexpr int kQuickRunMs = 100;

    Library(FlashBus& bus, HostUi& ui, const LibraryPlaces& places);
    ~Library() override;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // What unloading does: close the file, stop the timer, release the bus.
    void shutdown();

    bool serialPort(std::uint8_t* port);
    bool openBus();
    std::uint8_t closeBus();
    bool readDirectory() { return reader_.ReadDirectory(); }
    bool openFile(const char* name) { return reader_.OpenFile(name); }
    std::int32_t readFile(std::uint8_t* buffer, std::uint32_t length) { return reader_.ReadFile(buffer, length); }
    bool closeFile() { return reader_.CloseFile(); }
    void setGuiText(std::int32_t id, const char* text);

    // Runs the bus timer when it is due and no event loop serves it; every
    // entry point of the library calls it first.
    void serviceTimer();
    // One run of the keep-alive timer.
    void busTimerRun();
    bool busTimerRunning() const { return timerRunning_; }

    // ReaderHost
    void stopBusTimer() override;
    void startBusTimer() override;
    void writeLog() override;
    void appendToLogFile(std::string_view text) override;
    std::unique_ptr<Progress> showProgress(const std::string& title) override;
    std::uint16_t timeOutMs() const override { return settings_.timeOutMs; }
    bool debugMode() const override { return settings_.debugMode; }

    FlashReader& reader() { return reader_; }
    MessageLog& messages() { return log_; }
    DeviceList& devices() { return devices_; }
    HostUi& ui() { return ui_; }
    const Settings& settings() const { return settings_; }
    const std::string& cancelText() const { return cancelText_; }
    const std::filesystem::path& logFile() const { return logFile_; }
    const std::filesystem::path& debugExeFile() const { return debugExeFile_; }
    int timerPeriodMs() const;

    // Live objects and server locks, for DllCanUnloadNow.
    void objectCreated() { ++objects_; }
    void objectDestroyed() { --objects_; }
    void lockServer(bool lock) { lock ? ++locks_ : --locks_; }
    bool canUnload() const { return objects_ == 0 && locks_ <= 0; }

private:
    void addBusError();
    void writeDebugExe(bool searched);

    FlashBus& bus_;
    HostUi& ui_;
    Settings settings_;
    std::filesystem::path logFile_;
    std::filesystem::path debugExeFile_;
    MessageLog log_;
    DeviceList devices_;
    FlashReader reader_;
    std::string cancelText_;

    bool timerRunning_ = false;
    bool timerOnEventLoop_ = false;
    int timerHeld_ = 0;  // while selecting the port the timer must not start
    bool inTimerRun_ = false;
    std::uint64_t lastRunEnd_ = 0;
    std::uint8_t quickRuns_ = 0;
    bool warned_ = false;

    std::atomic<int> objects_{0};
    std::atomic<int> locks_{0};
};

}  // namespace lc::devstore
