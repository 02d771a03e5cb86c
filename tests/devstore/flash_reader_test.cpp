// SPDX-License-Identifier: GPL-3.0-or-later
// The flash reader over a fake bus: device selection, directory, file reads
// along block chains, and what it does with damaged device data.
#include <gtest/gtest.h>

#include "devstore/reader/flash_reader.h"
#include "tests/support/fake_bus.h"
#include "tests/support/fake_flash.h"
#include "tests/support/fake_host.h"

namespace lc::devstore::test {
namespace {

// Runs the flash reader against a fake bus and a fake host, so that device data can be damaged and
// transfers made to fail at a chosen point. A test builds a flash image, puts it on the bus
// through connect, and then lets the reader find the device, load the directory and follow a
// file's block chain. Changes to the image are made before connect, and failures are set after
// OpenFile when only the file read should meet them. Results are judged by the return value, the
// last message, and the host's record of progress windows and timer events. Most sizes lie around
// the block limit of 2636 data bytes.
constexpr std::uint32_t kFab = 4711;

class FlashReaderTest : public ::testing::Test {
protected:
    // The body runs after the members have been constructed, so the address of log is already
    // valid although log is declared after host.
    FlashReaderTest() { host.log = &log; }

    // Puts the devices on the bus, opens it and takes the device list.
    void connect(std::vector<FakeDevice> devs) {
        bus.ports[1] = std::move(devs);
        bus.StartCommunication(3000);
        // The reader holds a reference to this same list, so a test can connect other devices in
        // between and go on with the same reader.
        devices.count = bus.GetConnectedDevices(devices.fab.data());
        // Dropping the calls made so far leaves only those of the reader for a test to look at.
        bus.calls.clear();
    }
    void connect(const FlashBuilder& flash) { connect({handheld(kFab, flash)}); }

    // Opens `name` and reads it into a buffer of `length` bytes.
    std::int32_t readWhole(const std::string& name, std::vector<std::uint8_t>* out, std::size_t length) {
        // -100 marks a file that did not open. It is no byte count, so a test that expects a size
        // cannot pass by mistake.
        if (!reader.OpenFile(name.c_str())) return -100;
        out->assign(length, 0);
        return reader.ReadFile(out->data(), std::uint32_t(length));
    }

    FakeBus bus;
    FakeHost host;
    MessageLog log;
    DeviceList devices;
    // The reader takes references to the members above. It has to stay the last one, so that it is
    // constructed after them and destroyed before them.
    FlashReader reader{bus, host, log, devices};
};

TEST(FlashSizes, StoredSizeCountsFourLinkBytesPerCompleteBlock) {
    struct Case {
        std::uint32_t size, stored;
    };
    // A full block holds 2636 data bytes and a 4-byte link, so the stored size is size + 4 * (size
    // / 2636) in whole numbers. 5272 fills two blocks and gives 5280. A file of exactly 2636 bytes
    // already counts its link, although no data follows.
    for (const Case c : {Case{0, 0}, Case{576, 576}, Case{2635, 2635}, Case{2636, 2640}, Case{3000, 3004},
                         Case{5272, 5280}, Case{5273, 5281}}) {
        EXPECT_EQ(storedFromFileSize(c.size), c.stored) << c.size;
        EXPECT_EQ(fileSizeFromStored(c.stored), c.size) << c.stored;
    }
}

TEST(DirectoryRecordTest, TwelveCharacterNameWithoutZeroStaysInsideTheRecord) {
    std::vector<std::uint8_t> bytes(kRecordBytes, 0);
    const std::string name = "ABCDEFGHIJKL";
    std::copy(name.begin(), name.end(), bytes.begin());
    // 0x34 is also the character '4', so a name read up to the next zero would come out with a
    // thirteenth character.
    bytes[12] = 0x34;  // address bytes directly after the name
    bytes[16] = 0x10;
    // This sets the top bit of the size field, which marks the CRC as invalid. The bit must be
    // masked out of the size, so 0x80000010 gives 0x10.
    bytes[19] = 0x80;
    const DirectoryRecord r = DirectoryRecord::decode(bytes.data());
    EXPECT_EQ(r.fileName(), name);
    EXPECT_EQ(r.address, 0x34u);
    EXPECT_FALSE(r.crcValid());
    EXPECT_EQ(r.fileSize(), 0x10u);
}

TEST_F(FlashReaderTest, IdentifiesTheFirstDeviceNamedExactlyVantor) {
    FlashBuilder flash;
    FakeDevice busy = handheld(2, flash);
    busy.mode = 1;  // a device in another mode is not asked its name
    connect({otherDevice(1, "Vantor2"), busy, otherDevice(3, "vantor"), handheld(4, flash), handheld(5, flash)});
    // The result is the index in the device list and not the FAB number: device 4 stands at index
    // 3. The busy device at index 1 would match earlier if it were asked, and device 5 matches too
    // late.
    EXPECT_EQ(reader.DeviceIdentify(), 3);
    // The name is read with the device's time-out raised and set back, the timer paused.
    EXPECT_NE(std::find(bus.timeOuts.begin(), bus.timeOuts.end(), 0xFFFF), bus.timeOuts.end());
    EXPECT_EQ(bus.timeOuts.back(), 3000);
    EXPECT_EQ(host.events.front(), "stop");
    EXPECT_EQ(host.events.back(), "start");
}

TEST_F(FlashReaderTest, DeviceNameWithoutTerminatorOrTooLongIsRefused) {
    FakeDevice d = otherDevice(1, "");
    d.parameters[22] = std::vector<std::uint8_t>(251, 'V');  // no zero in the value
    connect({d});
    EXPECT_EQ(reader.readDeviceName(1, 300), std::nullopt);        // 251 characters: 200 or more
    bus.find(1)->parameters[22] = {'V', 'a', 'n', 't', 'o', 'r'};  // six bytes, no zero
    EXPECT_EQ(reader.readDeviceName(1, 100), "Vantor");
    // The limit includes the closing zero, so 4 leaves room for three characters.
    EXPECT_EQ(reader.readDeviceName(1, 4), "Van");
    // 0 is a hit here, namely the first entry of the list, and not a failure.
    EXPECT_EQ(reader.DeviceIdentify(), 0);
}

TEST_F(FlashReaderTest, ReadsTheDirectoryTable) {
    FlashBuilder flash;
    flash.addFile("erhuedsp.kor", patternBytes(576, 1));
    flash.addFile("ABCDEFGHIJKL", patternBytes(3000, 2), false);
    connect(flash);
    ASSERT_TRUE(reader.ReadDirectory());
    // 22 reads of 132 bytes give 2904 bytes, which at 22 bytes for each record makes 132 records.
    // Unused records are counted too and have an empty name.
    EXPECT_EQ(reader.recordCount(), 132);
    EXPECT_EQ(reader.blockSize(), 132);
    EXPECT_EQ(reader.selectedDevice(), 0);
    EXPECT_EQ(reader.record(0).fileName(), "erhuedsp.kor");
    EXPECT_EQ(reader.record(1).fileName(), "ABCDEFGHIJKL");
    EXPECT_EQ(reader.record(1).fileSize(), 3000u);
    // 3000 bytes go past one full block, so one link of 4 bytes is added.
    EXPECT_EQ(reader.record(1).storedSize(), 3004u);
    EXPECT_FALSE(reader.record(1).crcValid());
    EXPECT_EQ(reader.record(2).fileName(), "");
    // 22 reads of 132 bytes from the directory address on, at the raised time-out.
    EXPECT_EQ(bus.readLog.size(), 22u);
    EXPECT_EQ(bus.readLog.front(), std::make_pair(kDirectoryAddress, std::uint8_t(132)));
    EXPECT_EQ(bus.readLog.back().first, kDirectoryAddress + 21 * 132);
    EXPECT_NE(std::find(bus.timeOuts.begin(), bus.timeOuts.end(), 12000), bus.timeOuts.end());
    EXPECT_EQ(bus.timeOuts.back(), 3000);
}

TEST_F(FlashReaderTest, SegmentSizeGivesTheBlockSizeOrRefusesTheDevice) {
    struct Case {
        std::vector<std::uint8_t> description;  // empty: parameter 137 missing
        bool ok;
        std::uint16_t blockSize;
        const char* message;  // the first message written
    };
    // The first two bytes are the segment size, low byte first: 0x10, 0x02 is 528. It is halved
    // until it fits an 8-bit read length, so 528 goes over 264 to 132 and 396 stops at 198.
    // Without a usable description the reader warns and goes on with 132, while sizes of 100 and 0
    // end the call.
    const Case cases[] = {
        {{0x10, 0x02, 0, 2}, true, 132, nullptr},  // 528 halves to 132
        {{0x08, 0x01, 0, 2}, true, 132, nullptr},  // 264
        {{0x8C, 0x01, 0, 2}, true, 198, nullptr},  // 396 halves to 198
        {{}, true, 132, "Couldn't get Info about device memory\n"},
        {{0x84, 0}, true, 132, "Couldn't get Info about device memory\n"},  // too short to describe
        {{100, 0, 0, 2}, false, 0, "Invalid segmentsize of device memory\n"},
        {{0, 0, 0, 2}, false, 0, "Invalid segmentsize of device memory\n"},
    };
    for (const Case& c : cases) {
        FlashBuilder flash;
        flash.addFile("a.kor", patternBytes(10, 3));
        FakeDevice d = handheld(kFab, flash);
        if (c.description.empty())
            d.parameters.erase(137);
        else
            d.parameters[137] = c.description;
        connect({d});
        host.writtenLogs.clear();
        EXPECT_EQ(reader.ReadDirectory(), c.ok);
        if (c.ok) {
            EXPECT_EQ(reader.blockSize(), c.blockSize);
            EXPECT_EQ(reader.record(0).fileName(), "a.kor");
        }
        if (c.message) {
            ASSERT_FALSE(host.writtenLogs.empty());
            // The first message of the first written log is compared, because it names the cause.
            EXPECT_EQ(host.writtenLogs.front().front(), c.message);
        } else {
            EXPECT_TRUE(host.writtenLogs.empty());
        }
    }
}

TEST_F(FlashReaderTest, DirectoryFailures) {
    FlashBuilder flash;
    connect({otherDevice(1, "Other")});
    EXPECT_FALSE(reader.ReadDirectory());
    EXPECT_EQ(host.lastMessage(), "No device found");

    FakeDevice d = handheld(kFab, flash);
    d.parameters.erase(480);  // the default address is used
    connect({d});
    EXPECT_TRUE(reader.ReadDirectory());
    EXPECT_EQ(bus.readLog.front().first, kDirectoryAddress);

    // A chunk is tried four times, so four failures use up its attempts. The five chunks before it
    // hold 5 * 132 / 22 = 30 complete records, which stay in the table although the call fails.
    bus.failReadsAt[kDirectoryAddress + 5 * 132] = 4;  // every attempt of one chunk fails
    host.events.clear();
    EXPECT_FALSE(reader.ReadDirectory());
    EXPECT_EQ(host.lastMessage(), "COMM error occured while reading directory table!\n");
    EXPECT_EQ(reader.recordCount(), 30);  // the five chunks read before
    EXPECT_EQ(host.events.back(), "log");
    // The four failures set above are used up by now. Three new ones on the first chunk leave its
    // fourth attempt to succeed.
    bus.failReadsAt[kDirectoryAddress] = 3;  // three failed attempts of four are retried
    EXPECT_TRUE(reader.ReadDirectory());
}

TEST_F(FlashReaderTest, DebugModeListsEveryRecord) {
    FlashBuilder flash;
    flash.addFile("ABCDEFGHIJKL", patternBytes(3000, 4));
    connect(flash);
    host.debug = true;
    ASSERT_TRUE(reader.ReadDirectory());
    const auto first = host.logFileText.substr(0, host.logFileText.find('\n') + 1);
    char expected[128];
    std::snprintf(expected, sizeof expected, "Index: 0, Filename: ABCDEFGHIJKL, Address: 0x%x, Size: 0x%x, CRC: 0x%x\n",
                  kFirstBlock, 3004u, unsigned(reader.record(0).crc));
    // The listing shows the stored size with its link bytes, 3004 or 0xbbc, and not the file size
    // of 3000.
    EXPECT_EQ(first, expected);
    EXPECT_EQ(std::count(host.logFileText.begin(), host.logFileText.end(), '\n'), 132);
}

TEST_F(FlashReaderTest, OpenFileMatchesTheWholeNameWithCase) {
    FlashBuilder flash;
    flash.addFile("erhuedsp.kor", patternBytes(100, 5));
    flash.addFile("ABCDEFGHIJKL", patternBytes(100, 6));
    connect(flash);
    struct Case {
        const char* name;
        bool opens;
        std::string message;
    };
    // Twelve characters fill the name field of a record and are still allowed; thirteen are
    // refused with a text of their own. An unused record has an empty name, so an empty request
    // would match one if it were simply compared.
    const Case cases[] = {
        {"erhuedsp.kor", true, ""},
        {"ABCDEFGHIJKL", true, ""},
        {"ERHUEDSP.KOR", false, "Open failed -> file : \"ERHUEDSP.KOR\" not found"},
        {"erhuedsp.ko", false, "Open failed -> file : \"erhuedsp.ko\" not found"},
        {"ABCDEFGHIJKLM", false, "Open failed -> Filename \"ABCDEFGHIJKLM\" too long!\n"},
        {"", false, "Open failed -> file : \"\" not found"},  // never an unused record
    };
    for (const Case& c : cases) {
        host.writtenLogs.clear();
        EXPECT_EQ(reader.OpenFile(c.name), c.opens) << c.name;
        // The cases share one reader, so a failed open must also drop the file that an earlier
        // case had opened.
        EXPECT_EQ(reader.openFile().has_value(), c.opens) << c.name;
        EXPECT_EQ(host.lastMessage(), c.message) << c.name;
    }
    EXPECT_FALSE(reader.OpenFile(nullptr));
    EXPECT_TRUE(reader.OpenFile("erhuedsp.kor"));
    EXPECT_TRUE(reader.CloseFile());
    // The file is already closed, and closing again reports that.
    EXPECT_FALSE(reader.CloseFile());
}

TEST_F(FlashReaderTest, OpenFileSearchesThePreviousTableWhenTheDeviceIsGone) {
    FlashBuilder flash;
    flash.addFile("a.kor", patternBytes(10, 7));
    connect(flash);
    // This fills the table while the device still answers to its name. OpenFile cannot load a new
    // one after the renaming and falls back on this.
    ASSERT_TRUE(reader.ReadDirectory());
    bus.find(kFab)->setName("Gone");
    EXPECT_TRUE(reader.OpenFile("a.kor"));
}

TEST_F(FlashReaderTest, ReadsFilesOfOneAndSeveralBlocks) {
    const std::size_t sizes[] = {0, 1, 576, 2635, 2636, 2637, 3000, 5272, 8000};
    FlashBuilder flash;
    for (std::size_t i = 0; i < std::size(sizes); ++i)
        flash.addFile("f" + std::to_string(i), patternBytes(sizes[i], unsigned(10 + i)));
    connect(flash);
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        const auto expected = patternBytes(sizes[i], unsigned(10 + i));
        // With 500 bytes to spare the result must still be the file's size, not the buffer's.
        for (const std::size_t extra : {std::size_t(0), std::size_t(500)}) {
            std::vector<std::uint8_t> buffer;
            EXPECT_EQ(readWhole("f" + std::to_string(i), &buffer, sizes[i] + extra), std::int32_t(sizes[i]))
                << sizes[i] << " + " << extra;
            buffer.resize(sizes[i]);
            EXPECT_EQ(buffer, expected) << sizes[i];
            // The window is expected for the empty file too, as its title is checked for f0 as
            // well.
            EXPECT_EQ(host.progress.back().title, "Vantor - f" + std::to_string(i));
            EXPECT_TRUE(host.progress.back().removed);
            // Later calls read nothing.
            EXPECT_EQ(reader.ReadFile(buffer.data(), std::uint32_t(buffer.size())), 0);
        }
    }
}

TEST_F(FlashReaderTest, FileOfThreeThousandBytesFollowsOneLink) {
    FlashBuilder flash;
    const auto blocks = flash.addFile("f.kor", patternBytes(3000, 20));
    connect(flash);
    ASSERT_TRUE(reader.OpenFile("f.kor"));
    // OpenFile has just read the directory, and those reads must not be counted as file data.
    bus.readLog.clear();
    std::vector<std::uint8_t> buffer(3000);
    EXPECT_EQ(reader.ReadFile(buffer.data(), 3000), 3000);
    std::vector<std::uint32_t> links;
    std::size_t fromFirst = 0, fromSecond = 0;
    for (const auto& [address, length] : bus.readLog) {
        // Only links are read with length 4 here. The data comes in pieces of 132 with remainders
        // of 128 in the first block (2636 = 19 * 132 + 128) and 100 in the second (364 = 2 * 132 +
        // 100).
        if (length == 4)
            links.push_back(address);
        else if (address < blocks[0] + kFlashBlockBytes)
            fromFirst += length;
        else
            fromSecond += length;
    }
    EXPECT_EQ(fromFirst, 2636u);
    EXPECT_EQ(fromSecond, 364u);
    // The first block's link, then the last block's link that must be 0.
    EXPECT_EQ(links, (std::vector<std::uint32_t>{blocks[0] + 2636, blocks[1] + 2636}));
}

TEST_F(FlashReaderTest, ReadingTheFirstBytesThenTheWholeFileChecksTheCrcOnlyThen) {
    FlashBuilder flash;
    flash.addFile("erhuedsp.kor", patternBytes(576, 21));
    DirectoryRecord r = flash.record(0);
    r.crc ^= 0x1234;  // the directory holds a wrong CRC
    flash.setRecord(0, r);
    connect(flash);
    std::vector<std::uint8_t> head;
    EXPECT_EQ(readWhole("erhuedsp.kor", &head, 6), 6);
    EXPECT_TRUE(host.progress.empty());
    // Continuing with a buffer as long as the file reads the rest but cannot check it.
    std::vector<std::uint8_t> rest(576);
    // Reading goes on at position 6, so 576 - 6 = 570 bytes are left. The CRC is checked when one
    // call covers the file from its start, so the wrong value goes unnoticed in this call.
    EXPECT_EQ(reader.ReadFile(rest.data(), 576), 570);
    EXPECT_TRUE(host.progress.empty());
    // Reopening sets the position back to the start, which the check of the whole file below
    // needs.
    EXPECT_TRUE(reader.CloseFile());

    std::vector<std::uint8_t> whole;
    EXPECT_EQ(readWhole("erhuedsp.kor", &whole, 576), kReadCrcError);
    EXPECT_EQ(host.progress.size(), 1u);
    EXPECT_EQ(host.lastMessage(), "Error: file erhuedsp.kor has invalid checksum!\n");
}

TEST_F(FlashReaderTest, DamagedFilesGiveTheirErrors) {
    struct Case {
        const char* what;
        std::function<void(FlashBuilder&, const std::vector<std::uint32_t>&)> damage;
        std::int32_t result;
        std::string message;
    };
    const std::string inconsistent = "Error: file f.kor inconsistent with directory entry!\n";
    const std::string corrupt = "Error: file f.kor inconsistent with directory entry (Blockpointer corrupt)!\n";
    // 6000 bytes take three blocks, with 2636, 2636 and 728 data bytes, so b[0] and b[1] link
    // onward and the link of b[2] must be 0. Each case damages one part of that.
    const Case cases[] = {
        {"chain ends early", [](FlashBuilder& f, const auto& b) { f.setLink(b[0], 0); }, kReadInconsistent,
         inconsistent},
        {"chain goes on", [](FlashBuilder& f, const auto& b) { f.setLink(b[2], b[0]); }, kReadInconsistent, corrupt},
        {"chain loops",
         [](FlashBuilder& f, const auto& b) {
             DirectoryRecord r = f.record(0);
             // The entry now claims 117,440,512 bytes, so the file size gives no reason to stop,
             // and the error has to come from the chain that leads back to its first block.
             r.sizeField = storedFromFileSize(0x7000000);  // far more than the chain holds
             f.setRecord(0, r);
             f.setLink(b[1], b[0]);
         },
         kReadInconsistent, corrupt},
        {"link beyond the address space", [](FlashBuilder& f, const auto& b) { f.setLink(b[0], 0xFFFFFF00u); },
         kReadInconsistent, corrupt},
        {"link into missing memory", [](FlashBuilder& f, const auto& b) { f.setLink(b[0], 0x00F00000u); },
         kReadCommError, "COMM error occured while reading file f.kor!\n"},
        {"first block beyond the address space",
         [](FlashBuilder& f, const auto&) {
             DirectoryRecord r = f.record(0);
             // Only 16 bytes remain above this address, so adding a block's length would wrap
             // around 32 bits.
             r.address = 0xFFFFFFF0u;
             f.setRecord(0, r);
         },
         kReadInconsistent, corrupt},
        {"first block at address 0",
         [](FlashBuilder& f, const auto&) {
             DirectoryRecord r = f.record(0);
             // Address 0 is also the mark for the end of a chain, so this gives the same text as a
             // chain that ends early.
             r.address = 0;
             f.setRecord(0, r);
         },
         kReadInconsistent, inconsistent},
        {"wrong CRC",
         [](FlashBuilder& f, const auto&) {
             DirectoryRecord r = f.record(0);
             r.crc ^= 1;
             f.setRecord(0, r);
         },
         kReadCrcError, "Error: file f.kor has invalid checksum!\n"},
        {"wrong CRC marked invalid",
         [](FlashBuilder& f, const auto&) {
             DirectoryRecord r = f.record(0);
             r.crc ^= 1;
             // With this bit set the CRC is not compared, so the same wrong value no longer
             // prevents the full 6000 bytes from being returned.
             r.sizeField |= kCrcInvalidBit;
             f.setRecord(0, r);
         },
         6000, ""},
    };
    for (const Case& c : cases) {
        FlashBuilder flash;
        const auto blocks = flash.addFile("f.kor", patternBytes(6000, 22));
        c.damage(flash, blocks);
        connect(flash);
        host.writtenLogs.clear();
        const std::uint32_t length = 6000 + 16;
        // The buffer is 16 bytes longer than the file and has one more byte as a guard. It keeps
        // 0xAA only if the reader stays within the length it was given.
        std::vector<std::uint8_t> buffer(length + 1, 0xAA);
        ASSERT_TRUE(reader.OpenFile("f.kor")) << c.what;
        EXPECT_EQ(reader.ReadFile(buffer.data(), length), c.result) << c.what;
        EXPECT_EQ(host.lastMessage(), c.message) << c.what;
        EXPECT_EQ(buffer[length], 0xAA) << c.what;  // nothing beyond the length given
        if (!c.message.empty()) {
            EXPECT_TRUE(host.progress.back().removed) << c.what;
            EXPECT_EQ(host.events.back(), "start") << c.what;
        }
    }
}

TEST_F(FlashReaderTest, FileLongerThanTheBufferFillsExactlyTheBuffer) {
    FlashBuilder flash;
    const auto bytes = patternBytes(6000, 23);
    flash.addFile("f.kor", bytes);
    connect(flash);
    ASSERT_TRUE(reader.OpenFile("f.kor"));
    // 2700 bytes cross the first link: 2636 from the first block and 64 from the second. The
    // vector is exactly that long, so a write past its end is one past the allocation.
    std::vector<std::uint8_t> part(2700);  // ASan guards its end
    EXPECT_EQ(reader.ReadFile(part.data(), 2700), 2700);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), bytes.begin()));
    EXPECT_TRUE(host.progress.empty());
    std::vector<std::uint8_t> rest(3300);
    // The second call starts inside a block: it takes the remaining 2572 bytes of the second block
    // and the 728 of the third, together 3300.
    EXPECT_EQ(reader.ReadFile(rest.data(), 3300), 3300);
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), bytes.begin() + 2700));
    EXPECT_EQ(reader.filePosition(), 6000u);
}

TEST_F(FlashReaderTest, MemoryReadsAreRetriedAndShortAnswersRefused) {
    FlashBuilder flash;
    const auto bytes = patternBytes(1000, 24);
    flash.addFile("f.kor", bytes);
    connect(flash);
    std::vector<std::uint8_t> buffer;
    ASSERT_TRUE(reader.OpenFile("f.kor"));
    // Set after OpenFile, so the failures meet the file read and not the directory. The fourth
    // attempt then succeeds.
    bus.failAllReads = 3;
    bus.shortReads = 0;
    buffer.assign(1000, 0);
    EXPECT_EQ(reader.ReadFile(buffer.data(), 1000), 1000);
    EXPECT_EQ(buffer, bytes);

    // Opening again starts from position 0; the read above had already reached the end of the
    // file.
    ASSERT_TRUE(reader.OpenFile("f.kor"));
    bus.failAllReads = 4;
    EXPECT_EQ(reader.ReadFile(buffer.data(), 1000), kReadCommError);
    EXPECT_EQ(host.lastMessage(), "COMM error occured while reading file f.kor!\n");

    ASSERT_TRUE(reader.OpenFile("f.kor"));
    bus.shortReads = 4;  // an answer one byte short of what was asked, four times
    EXPECT_EQ(reader.ReadFile(buffer.data(), 1000), kReadCommError);
}

TEST_F(FlashReaderTest, ReadWithoutOpenFile) {
    std::uint8_t byte = 0;
    EXPECT_EQ(reader.ReadFile(&byte, 1), kReadNotOpen);
    EXPECT_EQ(host.lastMessage(), "ReadFile failed -> File not opened\n");
    // The timer has to run again after a failed call too.
    EXPECT_EQ(host.events.back(), "start");
}

TEST_F(FlashReaderTest, CancelEndsTheReadAndClosesTheFile) {
    FlashBuilder flash;
    flash.addFile("f.kor", patternBytes(6000, 25));
    connect(flash);
    host.cancelAfterSteps = 3;
    std::vector<std::uint8_t> buffer;
    EXPECT_EQ(readWhole("f.kor", &buffer, 6000), kReadCancelled);
    EXPECT_FALSE(reader.openFile().has_value());
    EXPECT_TRUE(host.progress.back().removed);
    // 6000 / 132 is 45 in whole numbers, so the upper limit is 46 and leaves a step for the
    // incomplete last piece.
    EXPECT_EQ(host.progress.back().high, int(6000 / 132 + 1));
    EXPECT_EQ(host.events.back(), "start");
    // Cancelling has closed the file, so it must be opened again before another read.
    EXPECT_EQ(reader.ReadFile(buffer.data(), 6000), kReadNotOpen);
}

TEST(MessageLogTest, KeepsTwentySixMessagesOfAtMost199Characters) {
    MessageLog log;
    for (int i = 0; i < 27; ++i) log.addf("message %d", i);
    ASSERT_EQ(log.messages().size(), 26u);
    // A full log drops the newest message and keeps the old ones: "message 26" is lost. The first
    // cause of a failure therefore stays in the log.
    EXPECT_EQ(log.messages().back(), "message 25");
    log.clear();
    log.add(std::string(300, 'x'));
    EXPECT_EQ(log.at(0).size(), 199u);
    // An index beyond the last message gives an empty string.
    EXPECT_EQ(log.at(1), "");
}

}  // namespace
}  // namespace lc::devstore::test
