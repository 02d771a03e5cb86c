// SPDX-License-Identifier: GPL-3.0-or-later
// libDevstore.so over libDRV_BUS.so against the emulated handheld: port
// search, directory, file reads, damaged files, cancel, the object interface
// and the single instance.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include "devstore/devstore.h"
#include "devstore/devstore_objects.h"
#include "tests/devstore/devsim_fixture.h"

// Runs the library's exported functions and its object interface against an emulated handheld, and
// starts further processes for what one process cannot show about itself. The base fixture closes
// leftover file and bus state around each test; a test then starts the emulated lines with its
// files, searches for the port and reads. The object fixture creates a store through the class
// factory on top of the same library, so a callback set through an object also acts on plain
// calls. Two tests outside the fixtures skip themselves unless an environment variable is set,
// which the helper that spawns them takes care of.
extern char** environ;

namespace lc::devstore::test {
namespace {

// The order counts: the object test expects entry 1 to be erhdsp01.kor with 3000 bytes. Against a
// block size of 2640 the lengths cover no data, part of one block and several blocks. Tests call
// this again to get the expected bytes.
std::vector<devsim::FlashFile> standardFiles() {
    return {{"erhuedsp.kor", fileBytes(576, 1)},
            {"erhdsp01.kor", fileBytes(3000, 2)},
            {"ABCDEFGHIJKL", fileBytes(8000, 3)},
            {"empty.kor", {}}};
}

class DevstoreDevsim : public DevsimTest {
protected:
    // The results of both closes are ignored, because usually nothing is open and Close then
    // answers 0.
    void SetUp() override {
        processFolder();  // before the first call into Devstore
        Close();
        CloseDRVBus();
    }
    // Some tests end with a file still open, so the file is closed first, then the bus, and only
    // then the base fixture is taken down.
    void TearDown() override {
        Close();
        CloseDRVBus();
        DevsimTest::TearDown();
    }
    // The port variable goes in as the search request and comes back as the port found. A failed
    // ASSERT here only leaves this helper; the calling test runs on.
    void connect() {
        std::uint8_t port = DEVSTORE_PORT_SEARCH;
        ASSERT_EQ(SerialPort(&port), 1);
        ASSERT_EQ(port, 2);
    }
    // -100 is this helper's own mark for a failed open, and `out` is then left as it was. After a
    // successful open the file stays open, so the caller has to close it. `out` keeps the
    // requested length even when fewer bytes were read.
    std::int32_t readFile(const char* name, std::vector<std::uint8_t>* out, std::size_t length) {
        if (Open(name) != 1) return -100;
        out->assign(length, 0);
        return Read(out->data(), std::uint32_t(length));
    }
};

TEST_F(DevstoreDevsim, SearchFindsTheHandheldOnTheSecondPortAndReadsItsFiles) {
    startLines(standardFiles());
    connect();
    EXPECT_EQ(ReadDirectory(nullptr, nullptr), 1);
    EXPECT_EQ(GetBlockSize(), 2640u);
    // The empty file takes part too: its open succeeds, the read of 0 bytes returns 0, and Close
    // still finds an open file.
    for (const auto& file : standardFiles()) {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(readFile(file.name.c_str(), &bytes, file.bytes.size()), std::int32_t(file.bytes.size())) << file.name;
        EXPECT_EQ(bytes, file.bytes) << file.name;
        EXPECT_EQ(Close(), 1);
    }
    // Names match exactly. Upper case does not find the lower-case file, and a 13-character name
    // fails although its first twelve characters are a stored name.
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(readFile("ERHUEDSP.KOR", &bytes, 576), -100);
    EXPECT_EQ(readFile("erhuedsp.kor1", &bytes, 576), -100);
}

TEST_F(DevstoreDevsim, FirstBytesThenTheWholeFile) {
    startLines(standardFiles());
    connect();
    std::vector<std::uint8_t> head;
    ASSERT_EQ(readFile("erhdsp01.kor", &head, 6), 6);
    const auto expected = fileBytes(3000, 2);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), expected.begin()));
    // Without closing and opening again, the next read would not have to start at the first byte.
    Close();
    std::vector<std::uint8_t> whole;
    // Asking for 3100 bytes returns the 3000 that exist. The vector still has 3100 elements, so it
    // is cut to 3000 before the comparison.
    EXPECT_EQ(readFile("erhdsp01.kor", &whole, 3000 + 100), 3000);
    whole.resize(3000);
    EXPECT_EQ(whole, expected);
    // Past the end nothing more is read.
    EXPECT_EQ(Read(whole.data(), 3000), 0);
}

TEST_F(DevstoreDevsim, DamagedFilesAreReported) {
    // Faults are assigned by file name, so each name here must match one of the files passed to
    // startLines.
    devsim::HandheldSettings settings;
    settings.faults.cutChain = {"cut.kor"};
    settings.faults.extendChain = {"long.kor"};
    settings.faults.badCrc = {"badcrc.kor"};
    settings.faults.noCrc = {"nocrc.kor"};
    startLines({{"cut.kor", fileBytes(6000, 4)},
                {"long.kor", fileBytes(3000, 5)},
                {"badcrc.kor", fileBytes(700, 6)},
                {"nocrc.kor", fileBytes(700, 7)},
                {"good.kor", fileBytes(700, 8)}},
               settings);
    connect();
    struct Case {
        const char* name;
        std::size_t size;
        std::int32_t result;
    };
    // A missing CRC is no error: nocrc.kor returns its full 700 bytes, while a wrong one is
    // reported. good.kor shows that damage to its neighbours does not affect a sound file in the
    // same flash.
    for (const Case c :
         {Case{"cut.kor", 6000, DEVSTORE_READ_INCONSISTENT}, Case{"long.kor", 3000, DEVSTORE_READ_INCONSISTENT},
          Case{"badcrc.kor", 700, DEVSTORE_READ_CRC_ERROR}, Case{"nocrc.kor", 700, 700}, Case{"good.kor", 700, 700}}) {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(readFile(c.name, &bytes, c.size), c.result) << c.name;
        Close();
    }
}

TEST_F(DevstoreDevsim, ReadWithoutOpenFileAndPortChangeWhileOpen) {
    startLines(standardFiles());
    connect();
    std::uint8_t byte = 0;
    // The port is already connected, so the missing open file is the only reason for this result.
    EXPECT_EQ(Read(&byte, 1), DEVSTORE_READ_NOT_OPEN);
    ASSERT_EQ(Open("erhuedsp.kor"), 1);
    // With a file open, a change to port 1 is refused and the variable keeps the value passed in.
    // The read that follows proves that the open file is still usable.
    std::uint8_t port = 1;
    EXPECT_EQ(SerialPort(&port), 0);
    EXPECT_EQ(port, 1);
    std::vector<std::uint8_t> bytes(576);
    EXPECT_EQ(Read(bytes.data(), 576), 576);  // the bus stayed on port 2
}

TEST_F(DevstoreDevsim, NoHandheldAnywhere) {
    startLines(standardFiles());
    // Takes the last device off the line after the lines have started, so the ports exist but no
    // handheld answers the search.
    handheldLine().withLine([](devsim::DeviceLine& line) {
        line.devices.pop_back();
        return 0;
    });
    std::uint8_t port = DEVSTORE_PORT_SEARCH;
    EXPECT_EQ(SerialPort(&port), 0);
    EXPECT_EQ(ReadDirectory(nullptr, nullptr), 0);
}

// Context for the progress callback below. It must outlive the registration, since the callback
// writes to it through a raw pointer.
struct CancelAfter {
    int steps = 0;
    int cancelAt = 0;
    bool ended = false;
    std::string title;
};

// Event 1 counts as a step and event 2 marks the end; a result other than 0 asks for cancelling.
// With cancelAt = 5 the first four steps return 0 and the fifth returns 1, as does each later
// call, because the count does not go down. With cancelAt = 0 it never cancels. The title is
// copied, so the pointer need not stay valid after the call.
int cancelAfter(void* context, int event, const char* title, int, int) {
    auto* c = static_cast<CancelAfter*>(context);
    c->title = title;
    if (event == 2) c->ended = true;
    if (event == 1) ++c->steps;
    return c->cancelAt > 0 && c->steps >= c->cancelAt ? 1 : 0;
}

class ObjectsDevsim : public DevstoreDevsim {
protected:
    void SetUp() override {
        DevstoreDevsim::SetUp();
        IClassFactory* factory = nullptr;
        ASSERT_EQ(DllGetClassObject(&CLSID_FlashDevstore, &IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                  S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IFlashDevstore, reinterpret_cast<void**>(&store)), S_OK);
        // The store holds its own reference, so the factory can go at once.
        factory->Release();
    }
    void TearDown() override {
        // The store is null when SetUp failed before creating it. The callback has to be removed
        // here because its context is a local variable of the test, which is already gone by now.
        if (store) {
            IDevstoreHost* host = nullptr;
            store->QueryInterface(IID_IDevstoreHost, reinterpret_cast<void**>(&host));
            host->SetProgressCallback(nullptr, nullptr);
            host->Release();
            store->Release();
        }
        // Succeeds only when no object is left, so an entry, host or factory reference that a test
        // forgot to release fails here.
        EXPECT_EQ(DllCanUnloadNow(), S_OK);
        DevstoreDevsim::TearDown();
    }
    IFlashDevstore* store = nullptr;
};

TEST_F(ObjectsDevsim, DirectoryEntriesAndReadsThroughTheObjects) {
    startLines(standardFiles());
    std::uint8_t port = DEVSTORE_PORT_SEARCH;
    VARIANT_BOOL rc = 0;
    ASSERT_EQ(store->SerialPort(&port, &rc), S_OK);
    ASSERT_EQ(rc, VARIANT_TRUE);
    EXPECT_EQ(port, 2);
    ASSERT_EQ(store->Refresh(&rc), S_OK);
    // Refresh and OpenFile answer with a plain 1, whereas SerialPort answers with VARIANT_TRUE,
    // which is -1 in COM. Comparing one kind with the other would fail.
    EXPECT_EQ(rc, 1);
    std::int16_t count = 0;
    store->GetNumberOfFiles(&count);
    // The count is 132 although only four files are stored, so it must not be taken for the number
    // of stored files.
    EXPECT_EQ(count, 132);

    IFlashDirectoryEntry* entry = nullptr;
    ASSERT_EQ(store->GetEntry(1, &entry), S_OK);
    BStr name;
    std::int32_t size = 0, valid = 0;
    entry->get_FileName(&name);
    entry->get_FileSize(&size);
    entry->get_CRCValid(&valid);
    entry->Release();
    EXPECT_EQ(name.toUtf8(), "erhdsp01.kor");
    EXPECT_EQ(size, 3000);
    EXPECT_EQ(valid, 1);
    // Valid indexes run from 0 to count - 1. Both neighbours of that range give S_FALSE rather
    // than an error code.
    EXPECT_EQ(store->GetEntry(-1, &entry), S_FALSE);
    EXPECT_EQ(store->GetEntry(count, &entry), S_FALSE);

    ASSERT_EQ(store->OpenFile(name, &rc), S_OK);
    ASSERT_EQ(rc, 1);
    // A two-dimensional array is refused before anything is read: the result keeps its 42, and the
    // file stays open for the valid read below.
    ByteArray wrong({{3001, 0}, {1, 0}});
    std::int32_t result = 42;
    EXPECT_EQ(store->ReadFile(Variant{VT_ARRAY | VT_UI1, 0, &wrong}, &result), S_FALSE);
    EXPECT_EQ(result, 42);
    ByteArray buffer({{3001, 0}});
    ASSERT_EQ(store->ReadFile(Variant{VT_ARRAY | VT_UI1, 0, &buffer}, &result), S_OK);
    EXPECT_EQ(result, 3000);
    const auto expected = fileBytes(3000, 2);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.data()));
}

TEST_F(ObjectsDevsim, CancelInTheProgressReturnsMinusSixAndClosesTheFile) {
    startLines(standardFiles());
    CancelAfter cancel;
    cancel.cancelAt = 5;
    IDevstoreHost* host = nullptr;
    ASSERT_EQ(store->QueryInterface(IID_IDevstoreHost, reinterpret_cast<void**>(&host)), S_OK);
    host->SetProgressCallback(cancelAfter, &cancel);
    // Releasing the host interface does not remove the callback; the registration lasts until it
    // is cleared in TearDown.
    host->Release();
    connect();
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(readFile("ABCDEFGHIJKL", &bytes, 8000), DEVSTORE_READ_CANCELLED);
    EXPECT_EQ(cancel.title, "Vantor - ABCDEFGHIJKL");
    // The end event arrives after a cancel as well, so a progress display can rely on it to close.
    EXPECT_TRUE(cancel.ended);
    EXPECT_EQ(Close(), 0);  // the file was closed
    // A partial read shows no progress and cannot be cancelled.
    cancel.steps = 0;
    EXPECT_EQ(readFile("ABCDEFGHIJKL", &bytes, 4000), 4000);
    EXPECT_EQ(cancel.steps, 0);
}

TEST_F(DevstoreDevsim, RegistrationNamesTheLibraryAndIsRemovedAgain) {
    ASSERT_EQ(DllRegisterServer(), S_OK);
    const std::string text = lc::test::readAll(configFolder() / "classes.ini");
    EXPECT_NE(text.find("[HKEY_CLASSES_ROOT\\Devstore.FlashDevstore.1]"), std::string::npos) << text;
    EXPECT_NE(text.find("libDevstore.so"), std::string::npos) << text;
    // The search text "Devstore." also occurs in "libDevstore.so", so the single check below
    // covers both the class names and the library path.
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_EQ(lc::test::readAll(configFolder() / "classes.ini").find("Devstore."), std::string::npos);
}

// Run by the single-instance test in a second process.
TEST(DevstoreSecondProcess, IsRefused) {
    if (std::getenv("DEVSTORE_SECOND_PROCESS") == nullptr) GTEST_SKIP() << "only as the second process";
    std::uint8_t port = DEVSTORE_PORT_SEARCH;
    EXPECT_EQ(SerialPort(&port), 0);
    EXPECT_EQ(OpenDRVBus(), 0);
    // Starts as a non-null pointer so that the null check below proves the failing call cleared
    // it.
    void* object = &port;
    EXPECT_EQ(DllGetClassObject(&CLSID_FlashDevstore, &IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
}

// Runs one test of this program in a second process with the variables of
// `env` set in its environment, in `dir`; returns its exit status and leaves its standard
// error in `errors`.
int runSecondProcess(const std::string& test, const std::vector<std::string>& env, const std::string& dir,
                     std::string* errors) {
    const std::string out = (processFolder().path() / "second.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in this order. Standard error is opened before the directory changes, so its
    // path is resolved from the parent's directory, and O_TRUNC drops the text of an earlier run.
    posix_spawn_file_actions_addopen(&actions, 2, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    // The resolved path of the running program stays valid after the child has changed its
    // directory.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=" + test;
    char* argv[] = {self.data(), filter.data(), nullptr};
    std::vector<std::string> all(env);
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The name keeps its '=', so a variable whose name merely begins like another is not taken
        // for it. For an entry without '=', find gives npos, npos + 1 wraps to 0 and the name is
        // empty; that matches any element of `env`, and the entry is dropped.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        const bool replaced = std::any_of(env.begin(), env.end(),
                                          [&](const std::string& v) { return v.rfind(name, 0) == 0; });
        if (!replaced) all.push_back(entry);
    }
    std::vector<char*> envp;
    // The pointers lead into the strings of `all`, so they are collected only once that vector has
    // its final size. The list must end with a null pointer.
    for (auto& e : all) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly. A failed start, a failed wait and a child
    // ended by a signal all give -1 and leave `errors` untouched.
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    *errors = lc::test::readAll(out);
    return WEXITSTATUS(status);
}

TEST_F(DevstoreDevsim, SecondProcessGetsTheMessageAndNothingWorks) {
    // Opening and closing the bus once is enough: the process keeps its hold on the library after
    // the bus is closed, and the child is still refused.
    OpenDRVBus();  // this process holds Devstore
    CloseDRVBus();
    std::string errors;
    EXPECT_EQ(runSecondProcess("DevstoreSecondProcess.IsRefused", {"DEVSTORE_SECOND_PROCESS=1"}, "", &errors), 0)
        << errors;
    // Exit status 0 would also come from a skipped test; the message shows that the child really
    // called the library.
    EXPECT_NE(errors.find("Vantor Devstore: Devstore wird bereits von einem anderen Programm verwendet!"),
              std::string::npos)
        << errors;
}

// Run by the debug-mode test in a process of its own, with debug settings.
TEST(DevstoreDebugProcess, FailedSearchWritesTheDebugFiles) {
    if (std::getenv("DEVSTORE_DEBUG_PROCESS") == nullptr) GTEST_SKIP() << "only as the debug process";
    std::uint8_t port = DEVSTORE_PORT_SEARCH;
    EXPECT_EQ(SerialPort(&port), 0);
    // Relative names: the files are expected in the working directory that the parent chose for
    // this process.
    const std::string exe = lc::test::readAll("DEBUG_EXE.TXT");
    EXPECT_EQ(exe.rfind("Debug print from 'DEVSTORE.DLL'\n", 0), 0u) << exe;
    EXPECT_NE(exe.find("Entry - EnforceInterfaceRelease: "), std::string::npos) << exe;
    EXPECT_NE(exe.find("Entry - GetAvailableCommPorts:   "), std::string::npos) << exe;
    // The bus library's own debug log was switched on.
    EXPECT_NE(lc::test::readAll("DEBUG_DLL.TXT").find("Function: SetCommPort"), std::string::npos);
}

TEST_F(DevstoreDevsim, DebugModeWritesTheDebugFilesWhenTheSearchFails) {
    startLines(standardFiles());
    handheldLine().withLine([](devsim::DeviceLine& line) {
        line.devices.pop_back();
        return 0;
    });
    const auto dir = processFolder().path() / "debug";
    std::filesystem::create_directories(dir / "config");
    // The child gets the same bus settings but a configuration folder of its own, so debug mode is
    // switched on for the child alone.
    std::filesystem::copy_file(configFolder() / "drv_bus.ini", dir / "config" / "drv_bus.ini");
    lc::test::writeAll(dir / "config" / "Devstore.Ini", "[GENERAL]\nDEBUG-MODE=1\n");
    std::string errors;
    EXPECT_EQ(runSecondProcess("DevstoreDebugProcess.FailedSearchWritesTheDebugFiles",
                               {"DEVSTORE_DEBUG_PROCESS=1", "LEAKCORR_CONFIG_DIR=" + (dir / "config").string()},
                               dir.string(), &errors),
              0)
        << errors;
}

}  // namespace
}  // namespace lc::devstore::test
