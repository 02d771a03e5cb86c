// SPDX-License-Identifier: GPL-3.0-or-later
// The emulator itself: the flash file system it serves, its fault syntax,
// and its command line as other tests and users run it.
#include "devbus/src/crc16_kermit.h"
#include "tools/devsim/faults.h"
#include "tools/devsim/flash_image.h"
#include "tools/devsim/options.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lc::devsim {
namespace {

// Puts four bytes together with the lowest first: 0A 00 01 03 gives 0x0301000A. The index is not
// checked, so at + 3 must lie inside the image.
std::uint32_t u32At(const std::vector<std::uint8_t>& m, std::size_t at) {
    return std::uint32_t(m[at]) | std::uint32_t(m[at + 1]) << 8 | std::uint32_t(m[at + 2]) << 16 |
           std::uint32_t(m[at + 3]) << 24;
}

// Reads a file back the way the device's reader does: directory record,
// block chain, stored size, CRC.
struct ReadBack {
    std::string name;
    std::vector<std::uint8_t> bytes;
    // Comes from the top bit of the size field; it does not say that the sum matches the bytes.
    // The tests compare crc themselves.
    bool crcValid = false;
    std::uint16_t crc = 0;
    // The link found in the block that holds the file's last byte. It also stays 0 when the chain
    // breaks off, so chainEndedEarly has to be looked at too.
    std::uint32_t lastLink = 0;
    bool chainEndedEarly = false;
};

// Follows one directory record to the file's bytes without using the builder's code, so a mistake
// in the builder is not repeated here. The directory address must be the one the image was built
// with.
ReadBack readRecord(const std::vector<std::uint8_t>& image, std::size_t index,
                    std::uint32_t dir = kDefaultDirectoryAddress) {
    ReadBack r;
    // Within a record the name starts at 0, the address of the first block at 12, the size field
    // at 16 and the CRC at 20.
    std::size_t rec = dir + index * kRecordSize;
    // A name of the full twelve characters has no zero byte behind it, so the search for the end
    // is limited to 12.
    r.name.assign(reinterpret_cast<const char*>(&image[rec]), strnlen(reinterpret_cast<const char*>(&image[rec]), 12));
    std::uint32_t address = u32At(image, rec + 12);
    // The top bit set means that no valid CRC is stored; the lower 31 bits are the stored size.
    std::uint32_t field = u32At(image, rec + 16);
    r.crcValid = (field & 0x80000000u) == 0;
    std::uint32_t stored = field & 0x7FFFFFFF;
    // The stored size includes the four link bytes of each complete block. 5280 covers two
    // complete blocks, so 5280 - 8 leaves the 5272 bytes of the file.
    std::uint32_t size = stored - 4 * (stored / kBlockSize);
    r.crc = static_cast<std::uint16_t>(image[rec + 20] | image[rec + 21] << 8);
    while (r.bytes.size() < size) {
        // The last block may be partly filled, so no more is taken than the file still needs.
        std::size_t n = std::min<std::size_t>(kBlockData, size - r.bytes.size());
        r.bytes.insert(r.bytes.end(), image.begin() + address, image.begin() + address + n);
        // The link stands behind the full data area even if the file ends earlier in the block.
        std::uint32_t link = u32At(image, address + kBlockData);
        if (r.bytes.size() < size) {
            // Bytes are still missing, so a zero link is a broken chain. Without the break the
            // loop would go on reading from address 0.
            if (link == 0) {
                r.chainEndedEarly = true;
                break;
            }
            address = link;
        } else {
            // All bytes are read. The link is kept so that a test can see whether the chain runs
            // on past the file's end.
            r.lastLink = link;
        }
    }
    // An empty file never enters the loop, yet its record still points at a block whose link can
    // be checked.
    if (size == 0) r.lastLink = u32At(image, address + kBlockData);
    return r;
}

// The bytes depend on position and seed, so that swapped blocks or files show. The term i >> 8
// breaks the repetition after 256 bytes: with seed 1, byte 0 is 17 and byte 256 is 18.
std::vector<std::uint8_t> pattern(std::size_t n, unsigned seed) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((i * 131 + seed * 17 + (i >> 8)) & 0xFF);
    return v;
}

TEST(FlashImage, StoredSizeCountsFourBytesPerCompleteBlock) {
    // 2635 bytes are one short of a complete block and are stored as they are; one byte more
    // completes it and adds four. 5272 is twice 2636 and adds eight.
    struct {
        std::uint32_t size, stored;
    } cases[] = {{0, 0}, {576, 576}, {2635, 2635}, {2636, 2640}, {3000, 3004}, {5272, 5280}};
    for (auto c : cases) {
        EXPECT_EQ(storedSize(c.size), c.stored) << c.size;
        // The same reverse formula that readRecord uses, so this also backs the sizes the other
        // tests read.
        EXPECT_EQ(c.stored - 4 * (c.stored / kBlockSize), c.size) << "and back";
    }
}

TEST(FlashImage, FilesReadBackThroughDirectoryAndChain) {
    // The sizes cover a part of one block, a block and a bit, exactly two blocks, nothing at all,
    // and 20000 bytes, which take seven full blocks and 1548 bytes of an eighth.
    std::vector<FlashFile> files = {
        {"erhuedsp.kor", pattern(576, 1)},   {"erhdsp01.kor", pattern(3000, 2)},
        {"exact.bin", pattern(2 * 2636, 3)}, {"empty", {}},
        {"big", pattern(20000, 4)},
    };
    std::vector<std::uint8_t> image = buildFlashImage(files, kDefaultDirectoryAddress);
    for (std::size_t i = 0; i < files.size(); ++i) {
        ReadBack r = readRecord(image, i);
        EXPECT_EQ(r.name, files[i].name);
        EXPECT_EQ(r.bytes, files[i].bytes) << files[i].name;
        EXPECT_FALSE(r.chainEndedEarly);
        EXPECT_EQ(r.lastLink, 0u) << "the last block ends the chain";
        EXPECT_TRUE(r.crcValid);
        EXPECT_EQ(r.crc, bus::crc16Kermit(files[i].bytes.data(), files[i].bytes.size()));
    }
    // Unused records must begin with a zero byte, which reads back as an empty name.
    for (std::size_t i = files.size(); i < kRecordCount; ++i) EXPECT_EQ(readRecord(image, i).name, "") << i;
    // Blocks are not laid out in file order, so links must be followed.
    std::uint32_t first = u32At(image, kDefaultDirectoryAddress + 1 * kRecordSize + 12);
    // Record 1 is the file of 3000 bytes, which needs a second block. If that block lay directly
    // behind the first, a reader that ignores links would go unnoticed.
    EXPECT_NE(u32At(image, first + kBlockData), first + kBlockSize);
}

TEST(FlashImage, InjectedFaults) {
    // Only a file of several blocks has a chain to cut: 6000 bytes take two full blocks and 728
    // bytes of a third. The file b fits in one block, so any link in it leads past its end.
    std::vector<FlashFile> files = {{"a", pattern(6000, 1)}, {"b", pattern(100, 2)}, {"c", pattern(100, 3)}};
    FlashFaults faults;
    faults.cutChain = {"a"};
    faults.extendChain = {"b"};
    faults.badCrc = {"c"};
    faults.noCrc = {"b"};
    // A directory away from the default address; each read below has to name the same one.
    std::vector<std::uint8_t> image = buildFlashImage(files, 0x8000, faults);
    EXPECT_TRUE(readRecord(image, 0, 0x8000).chainEndedEarly);
    ReadBack b = readRecord(image, 1, 0x8000);
    EXPECT_NE(b.lastLink, 0u);
    EXPECT_FALSE(b.crcValid);
    ReadBack c = readRecord(image, 2, 0x8000);
    // The bytes must come back whole, so that the fault lies in the stored sum alone.
    EXPECT_EQ(c.bytes, files[2].bytes);
    EXPECT_NE(c.crc, bus::crc16Kermit(c.bytes.data(), c.bytes.size()));
}

TEST(FlashImage, FolderLeavesOutNamesThatDoNotFitARecord) {
    const lc::test::TempDir tmp("flash");
    // The names have 12 and 13 characters, the last that fits a record and the first that does
    // not.
    const std::filesystem::path& dir = tmp.path();
    std::filesystem::create_directories(dir / "sub");
    std::ofstream(dir / "twelve_chars") << "12";
    std::ofstream(dir / "thirteen_char") << "13";
    std::ofstream(dir / "a") << "1";
    std::vector<FlashFile> files;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(readFlashFolder(dir, &files, &error, &warnings)) << error;
    ASSERT_EQ(files.size(), 2u);
    // The file a was written last but comes first: the reader sorts by name, since a directory
    // listing has no fixed order.
    EXPECT_EQ(files[0].name, "a");
    EXPECT_EQ(files[1].name, "twelve_chars");
    // Two entries are left out, the folder and the long name, but there is one warning.
    EXPECT_EQ(warnings.size(), 1u);
    // With the folder gone the reader must report failure instead of an empty list.
    std::filesystem::remove_all(dir);
    EXPECT_FALSE(readFlashFolder(dir, &files, &error, &warnings));
}

TEST(FaultSyntax, Parses) {
    // The form is KIND, then optionally =ARG, :COUNT and @TARGET, where some targets take
    // =SERVICE. A missing argument or service is -1, a missing count is 1, and * gives the count
    // -1. Service 63 is accepted and 64 refused; poll takes no service.
    struct {
        const char* text;
        bool ok;
        FaultKind kind;
        int arg, count;
        FaultTarget::Kind target;
        int service;
    } cases[] = {
        {"drop", true, FaultKind::drop, -1, 1, FaultTarget::Kind::any, -1},
        {"busy:3@read=16", true, FaultKind::busy, -1, 3, FaultTarget::Kind::read, 16},
        {"late=150:*@poll", true, FaultKind::late, 150, -1, FaultTarget::Kind::poll, -1},
        {"garbage=9@service", true, FaultKind::garbage, 9, 1, FaultTarget::Kind::service, -1},
        {"refuse@write=63", true, FaultKind::refuse, -1, 1, FaultTarget::Kind::write, 63},
        {"nonsense", false, {}, 0, 0, {}, 0},
        {"drop@poll=3", false, {}, 0, 0, {}, 0},
        {"drop:x", false, {}, 0, 0, {}, 0},
        {"busy@read=64", false, {}, 0, 0, {}, 0},
        {"late=-5", false, {}, 0, 0, {}, 0},
    };
    for (const auto& c : cases) {
        Fault f;
        std::string error;
        ASSERT_EQ(parseFault(c.text, &f, &error), c.ok) << c.text;
        // For refused texts the remaining columns are only fillers, so the comparison stops after
        // the error message.
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(f.kind, c.kind) << c.text;
        EXPECT_EQ(f.arg, c.arg) << c.text;
        EXPECT_EQ(f.count, c.count) << c.text;
        EXPECT_EQ(f.target.kind, c.target) << c.text;
        EXPECT_EQ(f.target.service, c.service) << c.text;
    }
}

TEST(Options, BuildTheLineTheyDescribe) {
    std::vector<std::string> args = {"devsim",         "--handheld", "--handheld-fab",   "0x10",
                                     "--name",         "Vantor2",    "--device",         "7",
                                     "--devices",      "2",          "--hide-parameter", "480",
                                     "--last-changed", "0x0301000A", "--no-echo"};
    // The pointers lead into the strings of args, which must therefore outlive argv and stay
    // unchanged while it is used.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    Options o;
    std::string error;
    ASSERT_TRUE(parseOptions(static_cast<int>(argv.size()), argv.data(), &o, &error)) << error;
    DeviceLine line;
    std::vector<std::string> warnings;
    ASSERT_TRUE(buildLine(o, &line, &error, &warnings)) << error;
    // One handheld, the device 7 and two from --devices make four, in that order. The last two are
    // numbered from 2000001, so the fourth is 2000002.
    ASSERT_EQ(line.devices.size(), 4u);
    EXPECT_EQ(line.devices[0].fab, 0x10u);
    EXPECT_EQ(line.devices[0].parameters.count(480), 0u);
    EXPECT_EQ(line.devices[0].parameters.at(137).value, (std::vector<std::uint8_t>{132, 0, 0, 2}));
    EXPECT_EQ(line.devices[0].parameters.at(22).value.back(), 0) << "the name ends with a zero byte";
    EXPECT_EQ(line.devices[1].fab, 7u);
    EXPECT_EQ(line.devices[3].fab, 2000002u);
    EXPECT_EQ(line.devices[2].lastChanged, 0x0301000Au);
    EXPECT_FALSE(line.echo);

    // In turn: a value that is not accepted, a missing value, an unknown option and an unknown
    // fault target. Each list is copied because argv needs writable characters.
    for (std::vector<std::string> bad : {std::vector<std::string>{"devsim", "--baud", "9600"},
                                         {"devsim", "--device"},
                                         {"devsim", "--frobnicate"},
                                         {"devsim", "--fault", "drop@nowhere"}}) {
        std::vector<char*> v;
        for (auto& a : bad) v.push_back(a.data());
        Options bo;
        EXPECT_FALSE(parseOptions(static_cast<int>(v.size()), v.data(), &bo, &error)) << bad[1];
    }
    Options none;
    EXPECT_FALSE(buildLine(none, &line, &error, &warnings)) << "a line needs a device";
}

TEST(Options, JoinedValuesAndTheOrderGiven) {
    // Mixes --name=value with --name value; both forms must give the same result.
    std::vector<std::string> args = {
        "devsim",        "--device=7", "--devices",           "1",       "--device", "8",
        "--port=/dev/x", "--pty",      "--fault=drop:2@poll", "--fault", "corrupt",  "--baud=19200"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    Options o;
    std::string error;
    ASSERT_TRUE(parseOptions(static_cast<int>(argv.size()), argv.data(), &o, &error)) << error;
    // The one from --devices 1 keeps its place between 7 and 8 and is not moved to the end.
    EXPECT_EQ(o.devices, (std::vector<std::uint32_t>{7, 2000001, 8})) << "as given on the line";
    EXPECT_EQ(o.port, "") << "the later --pty counts";
    ASSERT_EQ(o.faults.size(), 2u);
    EXPECT_EQ(o.faults[0].count, 2);
    EXPECT_EQ(o.baud, 19200u);
    EXPECT_TRUE(o.helpText.empty());

    for (const char* flag : {"--help", "--version"}) {
        // Asking for help or the version counts as a successful parse. The caller tells it from a
        // normal start by the text in helpText.
        std::vector<std::string> ask = {"devsim", flag};
        std::vector<char*> v;
        for (auto& a : ask) v.push_back(a.data());
        Options asked;
        ASSERT_TRUE(parseOptions(2, v.data(), &asked, &error)) << flag;
        EXPECT_FALSE(asked.helpText.empty()) << flag;
    }
}

// Builds an activation frame: 0x80, the number with its lowest byte first, then the check byte
// over those five. It goes through the parser, so the tests get a request made the same way as one
// from the line.
Request activation(std::uint32_t fab) {
    FrameParser parser;
    std::vector<std::uint8_t> frame = {0x80, std::uint8_t(fab), std::uint8_t(fab >> 8), std::uint8_t(fab >> 16),
                                       std::uint8_t(fab >> 24)};
    frame.push_back(bus::FrameCheck(frame.data(), frame.size()));
    parser.feed(frame.data(), frame.size());
    return *parser.next();
}

Request poll() {
    FrameParser parser;
    const std::uint8_t frame[] = {0x00, 0x00};
    parser.feed(frame, 2);
    return *parser.next();
}

TEST(DeviceLine, ParserSkipsNoiseAndFramesWithAWrongCheckByte) {
    FrameParser parser;
    // The refused frame carries the same number as the good one behind it and differs only in the
    // check byte. One stray byte stands before each, so the parser has to find the start again
    // twice.
    std::vector<std::uint8_t> stream = {0x13, 0x80, 1, 2, 3, 4, 0x00 /* wrong check */, 0x42};
    Request a = activation(0x04030201);
    stream.insert(stream.end(), a.bytes.begin(), a.bytes.end());
    parser.feed(stream.data(), stream.size());
    std::optional<Request> r = parser.next();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->kind, Request::Kind::activate);
    EXPECT_EQ(r->fab, 0x04030201u);
    EXPECT_FALSE(parser.next().has_value());
    // The good frame ends the stream, so no bytes may be left waiting for more.
    EXPECT_FALSE(parser.hasPartial());
}

TEST(DeviceLine, DevicesNotAddressedWithinTheirTimeOutAnswerPollsAgain) {
    DeviceLine line;
    // Switches on the time-outs, without which this test's last poll has no reason to be answered.
    line.expire = true;
    line.devices.emplace_back(5);
    EXPECT_EQ(line.respond(poll(), 0).reply.size(), 6u);
    EXPECT_EQ(line.respond(activation(5), 0).reply.size(), 6u);
    EXPECT_TRUE(line.respond(poll(), 10).reply.empty()) << "activated devices keep quiet";
    line.devices[0].timeOut = 50;
    EXPECT_TRUE(line.respond(poll(), 40).reply.empty());
    // At 100 more than 50 has passed, whether counted from the activation at 0 or from the last
    // poll at 40, so the device answers again.
    EXPECT_EQ(line.respond(poll(), 100).reply.size(), 6u) << "its time-out ran out";
}

// Runs the program and returns what it printed.
std::string runProgram(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    // If the program cannot be started the text stays empty, and the callers' checks then fail.
    if (!p) return out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ::pclose(p);
    return out;
}

TEST(Program, HelpDocumentsTheCommandLine) {
    std::string help = runProgram(std::string(DEVSIM_PROGRAM) + " --help");
    for (const char* item : {"--pty", "--port", "--flash DIR", "--no-echo", "--fault KIND", "--devices N",
                             "--cut-chain", "--bad-crc", "first line of standard output"})
        EXPECT_NE(help.find(item), std::string::npos) << item;
}

TEST(Program, VersionIsOneLine) {
    const std::string version = runProgram(std::string(DEVSIM_PROGRAM) + " --version");
    EXPECT_EQ(version.rfind("devsim ", 0), 0u) << version;
    // Exactly one line end, so neither a second line nor an unfinished one passes.
    EXPECT_EQ(std::count(version.begin(), version.end(), '\n'), 1) << version;
}

TEST(Program, PrintsThePseudoTerminalFirstAndServesUntilTerminated) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child puts the pipe in place of its standard output and becomes the program. The exit
    // with 127 is reached only if that fails.
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl(DEVSIM_PROGRAM, DEVSIM_PROGRAM, "--handheld", "--devices", "2", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // Read byte by byte up to the first line end, while the program goes on running. The parent
    // has closed its own writing end, so if the child dies early the read reports the end instead
    // of waiting for ever.
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    EXPECT_TRUE(line.starts_with("/dev/pts/")) << line;
    // The printed path must exist while the program runs and be a character device, as a terminal
    // is.
    struct stat st {};
    EXPECT_EQ(::stat(line.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    ::kill(child, SIGTERM);
    // The program has to catch the signal and leave by itself with 0. Being ended by SIGTERM would
    // make WIFEXITED false.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ::close(out[0]);
}

}  // namespace
}  // namespace lc::devsim
