// SPDX-License-Identifier: GPL-3.0-or-later
// The handheld correlator as the flash reader finds it on the bus: its name,
// memory description and directory address, and its files read block by
// block through memory services.
#include "tests/devbus/bus_fixture.h"

#include "devbus/src/crc16_kermit.h"
#include "tools/devsim/handheld.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace lc::test {
namespace {

// Puts a simulated line with a plain device and a handheld behind the bus library and checks what
// a client reads back through its calls. The fixture builds the handheld from files_ and opens the
// bus; the tests read the parameters that describe its memory, then follow directory records and
// block links with readMemory and compare the bytes with files_. The last test uses no fixture: it
// runs the simulator as a child process and takes the terminal path from its output.
constexpr std::uint32_t kHandheld = 1000001;

std::vector<std::uint8_t> pattern(std::size_t n, unsigned seed) {
    std::vector<std::uint8_t> v(n);
    // The product repeats after 256 bytes, so i >> 9 is added to make later stretches differ: with
    // seed 1, index 0 and index 256 both give 11, but index 512 gives 12. That helps to show a
    // block read from the wrong place.
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((i * 37 + seed * 11 + (i >> 9)) & 0xFF);
    return v;
}

// Low byte first: 60 C9 03 00 gives 0x3C960. The bytes are widened before the shift, so a top byte
// of 0x80 or more does not reach the sign bit of an int.
std::uint32_t u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

class HandheldTest : public BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        devsim::DeviceLine line = lineWith({2000001});  // a plain device comes first
        devsim::HandheldSettings settings;
        settings.fab = kHandheld;
        line.devices.push_back(devsim::makeHandheld(settings, files_));
        startWith(std::move(line), 2);
    }

    BusDataObject parameter(std::uint32_t fab, std::uint16_t number) {
        BusDataObject p{};
        EXPECT_EQ(GetParameter(fab, number, &p), 1) << errorText();
        return p;
    }

    // Reads `length` bytes at `address` in blocks of at most 132 bytes.
    std::vector<std::uint8_t> readMemory(std::uint8_t type, std::uint32_t address, std::size_t length) {
        std::vector<std::uint8_t> out;
        while (out.size() < length) {
            BusMemoryObject m{};
            m.length = static_cast<std::uint8_t>(std::min<std::size_t>(132, length - out.size()));
            EXPECT_EQ(GetMemory(kHandheld, type, address + static_cast<std::uint32_t>(out.size()), &m), 1)
                << errorText();
            // A length of zero would leave out as it is and the loop would not end; the caller
            // then gets fewer bytes than it asked for.
            if (m.length == 0) break;
            out.insert(out.end(), m.data, m.data + m.length);
        }
        return out;
    }

    std::vector<devsim::FlashFile> files_ = {{"erhuedsp.kor", pattern(576, 1)}, {"erhdsp01.kor", pattern(3000, 2)}};
};

TEST_F(HandheldTest, IdentifiesItselfAsTheReaderExpects) {
    EXPECT_EQ(GetDeviceMode(kHandheld), 0);
    BusDataObject name = parameter(kHandheld, 22);
    EXPECT_STREQ(reinterpret_cast<const char*>(name.value), "Vantor");
    EXPECT_STRNE(reinterpret_cast<const char*>(parameter(2000001, 22).value), "Vantor");

    BusDataObject memory = parameter(kHandheld, 137);
    ASSERT_EQ(memory.length, 4);
    EXPECT_EQ(memory.value[0] | memory.value[1] << 8, 132) << "segment size";
    EXPECT_EQ(memory.value[3], 2) << "memory type";
    BusDataObject directory = parameter(kHandheld, 480);
    ASSERT_EQ(directory.length, 4);
    EXPECT_EQ(u32(directory.value), 0x3C960u);
}

TEST_F(HandheldTest, FilesReadThroughTheDirectoryAndTheBlockChain) {
    std::vector<std::uint8_t> table = readMemory(2, 0x3C960, devsim::kDirectorySize);
    ASSERT_EQ(table.size(), devsim::kDirectorySize);
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const std::uint8_t* rec = table.data() + i * devsim::kRecordSize;
        // Both names are exactly 12 characters and fill their field, so there may be no
        // terminator; without the limit the string would run on into the address at offset 12.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec), strnlen(reinterpret_cast<const char*>(rec), 12)),
                  files_[i].name);
        std::uint32_t address = u32(rec + 12);
        std::uint32_t stored = u32(rec + 16);
        ASSERT_EQ(stored & 0x80000000u, 0u) << "CRC valid";
        // The stored size counts a 4-byte link for each full block, which is taken off here: a
        // value of two blocks and a part loses 8 bytes. Bit 31 has to be checked first, as it
        // would distort the division.
        std::uint32_t size = stored - 4 * (stored / devsim::kBlockSize);
        ASSERT_EQ(size, files_[i].bytes.size());

        std::vector<std::uint8_t> bytes;
        while (bytes.size() < size) {
            std::size_t n = std::min<std::size_t>(devsim::kBlockData, size - bytes.size());
            std::vector<std::uint8_t> part = readMemory(2, address, n);
            bytes.insert(bytes.end(), part.begin(), part.end());
            // The link sits at a fixed offset behind the data area, even when the last block is
            // only partly filled.
            std::vector<std::uint8_t> link = readMemory(2, address + devsim::kBlockData, 4);
            address = u32(link.data());
            if (bytes.size() < size) {
                ASSERT_NE(address, 0u);
            }
        }
        EXPECT_EQ(address, 0u) << "the chain ends with the file";
        EXPECT_EQ(bytes, files_[i].bytes);
        EXPECT_EQ(rec[20] | rec[21] << 8, bus::crc16Kermit(bytes.data(), bytes.size()));
    }
}

}  // namespace
}  // namespace lc::test

namespace lc::test {
namespace {

// The program as users and other tests start it: the first line it prints
// is the terminal to map, and the handheld answers there.
TEST(HandheldProgram, ServesTheHandheldOnThePrintedTerminal) {
    TempDir config, flash;
    std::ofstream(flash.path() / "erhuedsp.kor") << "index";
    ::setenv("LEAKCORR_CONFIG_DIR", config.path().c_str(), 1);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // If the program cannot be started, _exit ends the child without flushing the output buffers
    // it copied from the parent.
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl(DEVSIM_PROGRAM, DEVSIM_PROGRAM, "--flash", flash.path().c_str(), "--device", "77",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its write end, so the loop also ends if the child dies before it
    // prints a newline.
    std::string path;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') path += c;
    mapPorts(config.path(), path);

    ASSERT_EQ(SetCommPort(1), 1) << errorText();
    ASSERT_EQ(SetBaudRate(115200), 1);
    EXPECT_EQ(StartCommunication(1000), 2) << errorText();
    std::uint32_t fabs[50] = {};
    ASSERT_EQ(GetConnectedDevices(fabs), 2);
    EXPECT_EQ(fabs[0], 1000001u);
    EXPECT_EQ(fabs[1], 77u);
    BusDataObject name{};
    EXPECT_EQ(GetParameter(fabs[0], 22, &name), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(name.value), "Vantor");
    EXPECT_EQ(StopCommunication(), 1);

    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(out[0]);
    ::unsetenv("LEAKCORR_CONFIG_DIR");
}

}  // namespace
}  // namespace lc::test
