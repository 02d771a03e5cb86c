// SPDX-License-Identifier: GPL-3.0-or-later
#include "devstore/core/library.h"

#include <cstdio>
#include <ctime>

#include "devstore/core/texts.h"

namespace lc::devstore {

namespace {

// Selects the serial port, opens and closes the bus, and polls the known devices from a timer
// while the bus is in use. The timer is driven by the host's event loop or, if there is none, by
// serviceTimer; both end in busTimerRun. Port selection, the timer and the reader share one device
// table, so the timer is stopped before a port is searched or the bus is closed. Messages gather
// in one log, which is written out in debug mode and then emptied.
constexpr std::uint8_t kDebugOn = 0xFF;
// Used only while searching a port; the bus is then started again with the configured time-out.
constexpr std::uint16_t kSearchTimeOut = 0xFFFF;
constexpr std::uint8_t kDuplicateFab = 0xFB;
constexpr int kSettleMs = 100;
constexpr int kSearchAttempts = 3;     // searches of one port before it counts as empty
constexpr int kMinTimerPeriodMs = 25;  // half of the shortest bus time-out a device accepts

// The count byte also carries codes such as kDuplicateFab, so a value above the table size does
// not mean devices.
bool foundDevices(std::uint8_t count) { return count >= 1 && count <= DeviceList::kMaxDevices; }

std::string localTimeText() {
    const std::time_t now = std::time(nullptr);
    char text[64] = "";
    ctime_r(&now, text);
    return text;
}

std::string logHeader() {
    char text[128];
    std::snprintf(text, sizeof text, text::kLogHeader, localTimeText().c_str());
    return text;
}

void appendFile(const std::filesystem::path& path, std::string_view text, const char* mode = "a") {
    // A file that cannot be opened is passed over silently, so logging does not disturb the
    // caller.
    if (std::FILE* f = std::fopen(path.c_str(), mode)) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

// Keeps the bus timer from starting until the port selection is done.
class TimerHold {
public:
    // A counter rather than a flag, so that holds may nest; the destructor lifts the hold on every
    // way out of the block.
    explicit TimerHold(int& held) : held_(held) { ++held_; }
    ~TimerHold() { --held_; }
    TimerHold(const TimerHold&) = delete;
    TimerHold& operator=(const TimerHold&) = delete;

private:
    int& held_;
};

}  // namespace

// reader_ is built on log_ and devices_, so the class must go on declaring those two before it:
// members are constructed in that order and destroyed in reverse.
Library::Library(FlashBus& bus, HostUi& ui, const LibraryPlaces& places)
    : bus_(bus),
      ui_(ui),
      settings_(loadSettings(places.libraryDir, places.configDir)),
      logFile_(writablePlace(places.libraryDir, places.configDir, "devstore.log")),
      debugExeFile_(writablePlace(places.currentDir, places.configDir, "DEBUG_EXE.TXT")),
      reader_(bus, *this, log_, devices_),
      cancelText_(text::kCancel) {}

Library::~Library() = default;

// The file is closed first, while the bus is still up. A running timer is the sign that the bus is
// in use; without it the bus is left alone.
void Library::shutdown() {
    reader_.CloseFile();
    if (timerRunning_) {
        stopBusTimer();
        if (bus_.StopCommunication() == 0) bus_.EnforceInterfaceRelease();
    }
}

// Half the time-out, but not below the minimum: 200 ms gives 100, while 30 ms gives 15 and is
// raised to 25.
int Library::timerPeriodMs() const { return std::max<int>(settings_.timeOutMs / 2, kMinTimerPeriodMs); }

void Library::startBusTimer() {
    if (timerHeld_ > 0 || timerRunning_) return;
    timerRunning_ = true;
    // Counting from now makes the first run due after one full period in serviceTimer.
    lastRunEnd_ = ui_.nowMs();
    // False here leaves the runs to serviceTimer.
    timerOnEventLoop_ = ui_.startTimer(timerPeriodMs(), [this] { busTimerRun(); });
}

void Library::stopBusTimer() {
    if (timerRunning_) {
        timerRunning_ = false;
        if (timerOnEventLoop_) ui_.stopTimer();
        timerOnEventLoop_ = false;
    }
    // timerRunning_ is already false at this point, so a tick still waiting in the queue is
    // dispatched now and returns at once from busTimerRun.
    ui_.processEvents();
}

void Library::serviceTimer() {
    if (!timerRunning_ || timerOnEventLoop_) return;
    if (ui_.nowMs() - lastRunEnd_ >= std::uint64_t(timerPeriodMs())) busTimerRun();
}

void Library::busTimerRun() {
    // A message box of a run dispatches events; the timer must not run inside itself.
    if (inTimerRun_ || !timerRunning_) return;
    inTimerRun_ = true;
    const std::uint64_t tick = ui_.nowMs();
    // A count above the table size is no number of entries, and using it as one would index past
    // the end of fab.
    if (devices_.count <= DeviceList::kMaxDevices) {
        for (std::uint8_t i = 0; i < devices_.count;) {
            // A result of 0 drops the device. The index then stays, so that the entry moving into
            // the slot is checked too.
            if (bus_.ActivateCommand(devices_.fab[i]) != 0)
                ++i;
            else
                devices_.removeAt(i);
        }
        std::uint8_t found = bus_.SearchForNewDevices(devices_.fab.data(), devices_.count, DeviceList::kMaxDevices);
        // Every round adds devices to a table of at most 50.
        for (int round = 0; foundDevices(found) && round < DeviceList::kMaxDevices; ++round) {
            devices_.count = std::min(bus_.GetConnectedDevices(devices_.fab.data()), DeviceList::kMaxDevices);
            found = bus_.SearchForNewDevices(devices_.fab.data(), devices_.count, DeviceList::kMaxDevices);
        }
        // Measures the pause since the previous run: an end at 1000 and a start at 1060 make a
        // quick run. Three of them without a slower one between bring up the warning, which is
        // shown once per Library.
        const bool quick = tick - lastRunEnd_ < std::uint64_t(kQuickRunMs);
        // Stopping at 0xFF keeps the byte from wrapping to 0.
        if (quick && quickRuns_ < 0xFF) ++quickRuns_;
        if ((found == kDuplicateFab || quickRuns_ >= 3) && !warned_) {
            warned_ = true;
            ui_.messageBox(text::kCaption, text::kTimerTooSlow);
        } else if (!quick) {
            quickRuns_ = 0;
        }
    }
    // Taken after any message box, so the time the box stood open does not count as part of the
    // next pause.
    lastRunEnd_ = ui_.nowMs();
    inTimerRun_ = false;
}

bool Library::openBus() {
    if (timerRunning_) return true;
    // Results from 0x80 up count as failure.
    const bool ok = bus_.StartCommunication(settings_.timeOutMs) < 0x80;
    startBusTimer();
    return ok;
}

// The timer stops before the bus does, so no run addresses devices on a closed bus.
std::uint8_t Library::closeBus() {
    reader_.CloseFile();
    stopBusTimer();
    return bus_.StopCommunication();
}

void Library::addBusError() {
    char text[256] = "";
    bus_.GetExtendedErrorInformation(text);
    text[sizeof text - 1] = '\0';
    log_.add(text);
}

// Refuses while a file is open. Otherwise it stops the bus, looks for devices on the given port
// or, for kSearchPorts, on each available one, and restarts the bus with the configured time-out
// if it finds some. A search writes each port it tries to *port, so on success the caller reads
// there which one answered.
bool Library::serialPort(std::uint8_t* port) {
    if (port == nullptr) return false;
    if (const auto& open = reader_.openFile()) {
        log_.addf("Changeport failed -> Previously opened file: \"%s\" not yet closed", open->fileName().c_str());
        writeLog();
        return false;
    }
    bool result = false;
    {
        // Any startBusTimer call made within this block returns without effect. The block must end
        // before the call at the bottom, which would otherwise be ignored as well.
        TimerHold hold(timerHeld_);
        stopBusTimer();
        // Forgets the old count, which could otherwise pass for a device found on the new port.
        devices_.count = DeviceList::kUnknown;
        const bool debug = settings_.debugMode;
        // Runs one bus step and, in debug mode, logs the bus's error text right after it, before
        // another step can replace it.
        auto traced = [&](auto step) {
            auto r = step();
            if (debug) addBusError();
            return r;
        };
        if (debug) bus_.SetDebugMode(kDebugOn);
        if (bus_.StopCommunication() == 0 && bus_.EnforceInterfaceRelease() == 0 && debug) addBusError();

        const bool search = *port == kSearchPorts;
        if (search) {
            const std::uint8_t available = traced([&] { return bus_.GetAvailableCommPorts(); });
            for (std::uint8_t p = 1; p <= 4 && !foundDevices(devices_.count); ++p) {
                // Bit p - 1 stands for port p: a mask of 0x05 leaves ports 1 and 3 to be tried.
                if ((available & (1u << (p - 1))) == 0) continue;
                *port = p;
                // A lost reply hides the device from one search; the port is searched again.
                for (int attempt = 0; attempt < kSearchAttempts && !foundDevices(devices_.count); ++attempt) {
                    traced([&] { return bus_.SetCommPort(p); });
                    traced([&] { return bus_.StartCommunication(kSearchTimeOut); });
                    devices_.count = traced([&] { return bus_.GetConnectedDevices(devices_.fab.data()); });
                    // The identification overrules the count: setting it to 0 keeps the loop
                    // trying.
                    if (reader_.DeviceIdentify() == FlashReader::kNoDevice) devices_.count = 0;
                    traced([&] { return bus_.StopCommunication(); });
                }
            }
        } else if (bus_.SetCommPort(*port) != 0) {
            for (int attempt = 0; attempt < kSearchAttempts && !foundDevices(devices_.count); ++attempt) {
                bus_.StartCommunication(kSearchTimeOut);
                devices_.count = bus_.GetConnectedDevices(devices_.fab.data());
                bus_.StopCommunication();
            }
        }

        if (foundDevices(devices_.count)) {
            ui_.sleepMs(kSettleMs);
            if (bus_.StartCommunication(settings_.timeOutMs) == kDuplicateFab)
                ui_.messageBox(text::kCaption, text::kOpenBusFailed);
            // The bus was restarted, so the table is read again rather than kept from the search.
            devices_.count = bus_.GetConnectedDevices(devices_.fab.data());
            result = true;
        } else {
            // Has to come before the clearing, as it takes its lines from the log.
            if (debug) writeDebugExe(search);
            log_.clear();
        }
    }
    startBusTimer();
    return result;
}

void Library::writeDebugExe(bool searched) {
    std::string text = logHeader();
    char line[300];
    std::snprintf(line, sizeof line, "Entry - EnforceInterfaceRelease: %s\n", std::string(log_.at(0)).c_str());
    text += line;
    if (searched) {
        std::snprintf(line, sizeof line, "Entry - GetAvailableCommPorts:   %s\n\n", std::string(log_.at(1)).c_str());
        text += line;
    }
    appendFile(debugExeFile_, text, "w");
}

// The log is emptied even with debug mode off, so messages do not pile up.
void Library::writeLog() {
    if (settings_.debugMode) {
        std::string text = logHeader();
        for (const std::string& m : log_.messages()) text += m;
        appendFile(logFile_, text);
    }
    log_.clear();
}

void Library::appendToLogFile(std::string_view text) {
    if (settings_.debugMode) appendFile(logFile_, text);
}

std::unique_ptr<Progress> Library::showProgress(const std::string& title) {
    return ui_.showProgress(title, cancelText_);
}

// Ids other than TXT_CANCEL are ignored, and null keeps the present text. The text is copied, so
// the caller may free it; progress displays opened later use it.
void Library::setGuiText(std::int32_t id, const char* text) {
    if (id == TXT_CANCEL && text != nullptr) cancelText_ = text;
}

}  // namespace lc::devstore
