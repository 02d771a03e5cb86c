// SPDX-License-Identifier: GPL-3.0-or-later
// The library over a fake bus: port selection, opening and closing the bus,
// the keep-alive timer, settings and log files.
#include <gtest/gtest.h>

#include "devstore/core/library.h"
#include "devstore/core/texts.h"
#include "tests/support/fake_bus.h"
#include "tests/support/fake_flash.h"
#include "tests/support/temp_dir.h"

namespace lc::devstore::test {
namespace {

// A host without event loop whose clock the test moves.
class FakeUi : public ConsoleUi {
public:
    std::uint64_t now = 1000;
    std::vector<std::string> boxes;
    int slept = 0;
    void messageBox(const std::string&, const std::string& text) override { boxes.push_back(text); }
    std::uint64_t nowMs() override { return now; }
    // Adds up the requested waits but leaves `now` alone, so a sleep in the library never makes
    // the timer due; a test has to move the clock itself.
    void sleepMs(int ms) override { slept += ms; }
};

// Creates the folders but no library: a test first prepares settings, places and ports, then calls
// make().
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(places.libraryDir);
        std::filesystem::create_directories(places.configDir);
        std::filesystem::create_directories(places.currentDir);
    }
    // Builds a new library over the same bus, ui and places. The new one is constructed before the
    // assignment destroys the old one, and a reference returned earlier is dead after the next
    // call.
    Library& make() {
        library = std::make_unique<Library>(bus, ui, places);
        return *library;
    }
    void settings(const std::string& text) { lc::test::writeAll(places.libraryDir / "Devstore.Ini", text); }

    lc::test::TempDir temp;
    // Initialised from `temp`, so it has to stay declared after it.
    LibraryPlaces places{temp / "lib", temp / "config", temp / "cwd"};
    FakeBus bus;
    FakeUi ui;
    // Declared last and therefore destroyed first, while the bus and the ui it was given still
    // exist.
    std::unique_ptr<Library> library;
};

TEST_F(LibraryTest, SettingsBesideTheLibraryComeFirstThenTheConfigurationFolder) {
    // With no settings file in either folder the defaults apply: 3000 ms and debug mode off.
    EXPECT_EQ(make().settings().timeOutMs, 3000);
    EXPECT_FALSE(library->settings().debugMode);

    lc::test::writeAll(places.configDir / "Devstore.Ini", "[GENERAL]\nTIMEOUT-TIME=1500\nDEBUG-MODE=1\n");
    EXPECT_EQ(make().settings().timeOutMs, 1500);
    EXPECT_TRUE(library->settings().debugMode);

    // The file beside the library replaces the other one as a whole: debug mode is off again
    // although the configuration folder still says 1. Section and key match in lower case too, and
    // the unit after the number is ignored.
    settings("[general]\ntimeout-time=800ms\n");
    EXPECT_EQ(make().settings().timeOutMs, 800);
    EXPECT_FALSE(library->settings().debugMode);
    // The period is half the time-out: 800 / 2 = 400.
    EXPECT_EQ(library->timerPeriodMs(), 400);

    settings("[GENERAL]\nTIMEOUT-TIME=70000\n");  // kept as 16 bits
    // 70000 - 65536 = 4464 is what remains, so a large setting wraps round instead of stopping at
    // a maximum.
    EXPECT_EQ(make().settings().timeOutMs, 70000 & 0xFFFF);
}

TEST_F(LibraryTest, AutomaticSearchFindsTheHandheldOnTheSecondPort) {
    FlashBuilder flash;
    bus.ports[1] = {otherDevice(11, "Sensor"), otherDevice(12, "Vantor2")};
    bus.ports[2] = {otherDevice(21, "Sensor"), handheld(22, flash)};
    bus.ports[3] = {handheld(31, flash)};
    make();
    // The same variable carries the request in and the port found out, so it has to be set again
    // before each automatic search.
    std::uint8_t port = Library::kSearchPorts;
    EXPECT_TRUE(library->serialPort(&port));
    // Port 1 has devices but no handheld and is passed over; port 3 has one too, but the search
    // stops at the first match.
    EXPECT_EQ(port, 2);
    EXPECT_TRUE(bus.open);
    EXPECT_EQ(bus.selectedPort, 2);
    EXPECT_EQ(library->devices().count, 2);
    EXPECT_EQ(library->devices().fab[1], 22u);
    EXPECT_TRUE(library->busTimerRunning());
    EXPECT_EQ(ui.slept, 100);
    EXPECT_TRUE(library->readDirectory());
    // An index into the device list, not a fab number: the handheld with fab 22 stands second,
    // behind the sensor.
    EXPECT_EQ(library->reader().selectedDevice(), 1);
}

// A search whose replies were lost is made again: the handheld is found
// unless every search of its port is lost, and an empty port is searched a
// bounded number of times.
TEST_F(LibraryTest, SearchRetriesAPortWhoseRepliesWereLost) {
    FlashBuilder flash;
    for (int lost : {0, 1, 2, 3}) {
        SCOPED_TRACE(lost);
        // A fresh bus also clears the recorded calls, so the counts below belong to one round
        // only.
        bus = FakeBus();
        bus.ports[2] = {handheld(22, flash)};
        bus.lostSearches = lost;
        make();
        std::uint8_t port = Library::kSearchPorts;
        // A port is searched at most three times: two lost searches still leave a good one, three
        // do not.
        EXPECT_EQ(library->serialPort(&port), lost < 3);
        // With 2 lost there are 3 searches and 1 opening, so 4 starts; with 3 lost there are 3
        // searches and nothing is opened.
        EXPECT_EQ(bus.count("StartCommunication"), std::size_t(lost < 3 ? lost + 2 : 3));  // + the opening
        port = 2;
        // Set again so that selecting the port by number meets the same losses; it has the same
        // limit of three tries.
        bus.lostSearches = lost;
        EXPECT_EQ(library->serialPort(&port), lost < 3);
    }
}

TEST_F(LibraryTest, SearchWithoutHandheldFailsAndWritesTheDebugFile) {
    settings("[GENERAL]\nDEBUG-MODE=1\n");
    bus.ports[1] = {otherDevice(11, "Sensor")};
    bus.ports[3] = {};
    make();
    std::uint8_t port = Library::kSearchPorts;
    EXPECT_FALSE(library->serialPort(&port));
    // A failed search also leaves a port number here, so only the return value tells whether a
    // handheld was found.
    EXPECT_EQ(port, 3);
    EXPECT_EQ(bus.count("SetDebugMode"), 1u);
    // This file goes to the current folder, whereas devstore.log belongs beside the library.
    const std::string text = lc::test::readAll(places.currentDir / "DEBUG_EXE.TXT");
    // rfind with position 0 can match only at the very start, so this checks that the header is
    // the first line.
    EXPECT_EQ(text.rfind("Debug print from 'DEVSTORE.DLL'\n", 0), 0u);
    EXPECT_NE(text.find("Entry - EnforceInterfaceRelease: comm port handle lost!\n"), std::string::npos);
    EXPECT_NE(text.find("Entry - GetAvailableCommPorts:   "), std::string::npos);
    EXPECT_TRUE(library->messages().messages().empty());
    // The timer runs even after a failed selection.
    EXPECT_TRUE(library->busTimerRunning());
}

TEST_F(LibraryTest, GivenPortTakesItsDevicesWithoutAskingNames) {
    bus.ports[1] = {otherDevice(11, "Sensor")};
    bus.ports[2] = {};
    make();
    std::uint8_t port = 1;
    EXPECT_TRUE(library->serialPort(&port));
    EXPECT_EQ(library->devices().count, 1);
    // A port given by number needs only some device on it, not a handheld, so no device is asked
    // for its parameters.
    EXPECT_EQ(bus.count("GetParameter"), 0u);
    port = 2;
    EXPECT_FALSE(library->serialPort(&port));  // nobody there
    // Port 7 does not exist on the fake bus, unlike port 2, which exists but is empty; both are
    // refused.
    port = 7;
    EXPECT_FALSE(library->serialPort(&port));
    EXPECT_FALSE(library->serialPort(nullptr));
}

TEST_F(LibraryTest, PortStaysWhileAFileIsOpen) {
    FlashBuilder flash;
    flash.addFile("a.kor", patternBytes(10, 1));
    bus.ports[1] = {handheld(1, flash)};
    bus.ports[2] = {handheld(2, flash)};
    make();
    std::uint8_t port = 1;
    ASSERT_TRUE(library->serialPort(&port));
    ASSERT_TRUE(library->openFile("a.kor"));
    // Forget the calls made so far, so that the check below sees only the second selection.
    bus.calls.clear();
    port = 2;
    EXPECT_FALSE(library->serialPort(&port));
    // The open file is noticed before the bus is touched. Otherwise port 1 would be lost under the
    // file being read.
    EXPECT_TRUE(bus.calls.empty());
    EXPECT_EQ(bus.selectedPort, 1);
    EXPECT_TRUE(library->reader().openFile().has_value());
}

TEST_F(LibraryTest, OpeningAndClosingTheBus) {
    bus.ports[1] = {otherDevice(1, "Sensor")};
    make();
    EXPECT_TRUE(library->openBus());
    EXPECT_TRUE(library->busTimerRunning());
    bus.calls.clear();
    EXPECT_TRUE(library->openBus());  // the timer runs: nothing asked of the bus
    EXPECT_TRUE(bus.calls.empty());
    // 1 means that a running bus was closed, 0 that there was nothing to close.
    EXPECT_EQ(library->closeBus(), 1);
    EXPECT_FALSE(library->busTimerRunning());
    EXPECT_EQ(library->closeBus(), 0);  // already closed

    bus.startResult = 0xFB;  // a result of 0x80 or more is a failure, but the timer starts
    // False therefore does not mean that the timer is stopped; closeBus is still needed to stop
    // it.
    EXPECT_FALSE(library->openBus());
    EXPECT_TRUE(library->busTimerRunning());
}

TEST_F(LibraryTest, DuplicateFabOnOpeningShowsTheMessage) {
    bus.ports[1] = {otherDevice(1, "Sensor")};
    make();
    bus.startResult = 0xFB;
    std::uint8_t port = 1;
    // The port check opens with 0xFB too, and the devices are still listed.
    EXPECT_TRUE(library->serialPort(&port));
    // Has to be fatal, since the next line reads the first element.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0], text::kOpenBusFailed);
}

TEST_F(LibraryTest, KeepAliveDropsSilentDevicesAndWarnsOnceWhenTooSlow) {
    bus.ports[1] = {otherDevice(1, "A"), otherDevice(2, "B"), otherDevice(3, "C")};
    make();
    std::uint8_t port = 1;
    ASSERT_TRUE(library->serialPort(&port));
    ASSERT_EQ(library->devices().count, 3);

    // Not due yet: the timer runs every 1500 ms.
    ui.now += 1000;
    bus.calls.clear();
    library->serviceTimer();
    EXPECT_TRUE(bus.calls.empty());

    bus.find(2)->answers = false;
    // 1000 + 600 = 1600 ms since the selection, past the period of 1500, so this call does the
    // work.
    ui.now += 600;
    library->serviceTimer();
    EXPECT_EQ(library->devices().count, 2);
    // The list closes up when fab 2 is dropped: fab 3 moves from index 2 to index 1, so an index
    // is not a lasting name for a device.
    EXPECT_EQ(library->devices().fab[1], 3u);
    EXPECT_EQ(bus.count("SearchForNewDevices"), 1u);
    EXPECT_TRUE(ui.boxes.empty());

    // Runs that follow each other within 100 ms: the third gives the warning, once.
    for (int i = 0; i < 5; ++i) library->busTimerRun();
    // The clock stands still during the loop, so the runs are 0 ms apart; the fourth and fifth
    // stay silent.
    EXPECT_EQ(ui.boxes, std::vector<std::string>{text::kTimerTooSlow});
}

TEST_F(LibraryTest, KeepAliveTakesNewDevicesAndWarnsOnDuplicates) {
    bus.ports[1] = {otherDevice(1, "A")};
    make();
    std::uint8_t port = 1;
    ASSERT_TRUE(library->serialPort(&port));
    // Added after the selection, so only the search made by the keep-alive can bring them into the
    // list.
    bus.ports[1].push_back(otherDevice(2, "B"));
    bus.ports[1].push_back(otherDevice(3, "C"));
    ui.now += 2000;
    library->busTimerRun();
    EXPECT_EQ(library->devices().count, 3);
    EXPECT_EQ(library->devices().fab[2], 3u);
    EXPECT_EQ(bus.count("SearchForNewDevices"), 2u);  // found two, then none
    EXPECT_TRUE(ui.boxes.empty());
    bus.searchResult = 0xFB;
    // The runs are 2000 ms apart, too far for the pace warning. The box below comes from the
    // search result 0xFB, which shows the same text.
    ui.now += 2000;
    library->busTimerRun();
    EXPECT_EQ(ui.boxes, std::vector<std::string>{text::kTimerTooSlow});
}

TEST_F(LibraryTest, TheTimerPausesWhileTheDirectoryIsRead) {
    FlashBuilder flash;
    bus.ports[1] = {handheld(1, flash)};
    make();
    std::uint8_t port = 1;
    ASSERT_TRUE(library->serialPort(&port));
    library->stopBusTimer();
    EXPECT_FALSE(library->busTimerRunning());
    ASSERT_TRUE(library->readDirectory());
    // Reading starts the timer even when it was stopped beforehand; it does not restore the
    // earlier state.
    EXPECT_TRUE(library->busTimerRunning());
}

TEST_F(LibraryTest, LogFileOnlyInDebugMode) {
    make();
    library->messages().add("first\n");
    library->writeLog();
    EXPECT_FALSE(std::filesystem::exists(library->logFile()));
    // Without debug mode the messages are dropped, not kept for a later write.
    EXPECT_TRUE(library->messages().messages().empty());

    settings("[GENERAL]\nDEBUG-MODE=1\n");
    make();
    EXPECT_EQ(library->logFile(), places.libraryDir / "devstore.log");
    library->messages().add("first\n");
    library->messages().add("second\n");
    library->writeLog();
    library->messages().add("third\n");
    library->writeLog();
    const std::string text = lc::test::readAll(library->logFile());
    EXPECT_EQ(text.rfind("Debug print from 'DEVSTORE.DLL'\n", 0), 0u);
    // Each write appends its own header and the messages gathered since the last one: header,
    // first, second, header, third.
    EXPECT_NE(text.find("first\nsecond\nDebug print"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 6), "third\n");
}

TEST_F(LibraryTest, LogFilesGoToTheConfigurationFolderWhenTheirFolderIsNotWritable) {
    // A folder that cannot be written to (here: one that is not there).
    places.libraryDir = temp / "missing-lib";
    // SetUp created only the original folders, so neither of these exists, while the configuration
    // folder does. Both are changed before make(), which hands the places over.
    places.currentDir = temp / "missing-cwd";
    make();
    EXPECT_EQ(library->logFile(), places.configDir / "devstore.log");
    EXPECT_EQ(library->debugExeFile(), places.configDir / "DEBUG_EXE.TXT");
}

TEST_F(LibraryTest, CancelTextIsTheOnlyGuiText) {
    make();
    EXPECT_EQ(library->cancelText(), "Cancel");
    library->setGuiText(1, "Other");
    // A null text is ignored and does not clear the label, just as a text for another number is.
    library->setGuiText(TXT_CANCEL, nullptr);
    EXPECT_EQ(library->cancelText(), "Cancel");
    library->setGuiText(TXT_CANCEL, "Abbrechen");
    EXPECT_EQ(library->cancelText(), "Abbrechen");
}

TEST_F(LibraryTest, ShutdownReleasesARunningBus) {
    bus.ports[1] = {otherDevice(1, "A")};
    make();
    ASSERT_TRUE(library->openBus());
    // No closeBus comes first: shutdown itself has to stop the timer and release the bus.
    library->shutdown();
    EXPECT_FALSE(bus.open);
    EXPECT_FALSE(library->busTimerRunning());
}

}  // namespace
}  // namespace lc::devstore::test
