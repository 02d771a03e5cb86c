// SPDX-License-Identifier: GPL-3.0-or-later
// Importing the handheld correlator's recordings: over the bus through
// Devstore, or from a folder the device wrote. Each recording is evaluated
// and stored as a measurement file in the Vantor folder below the start
// directory; the measurement shown before is saved first and restored at
// the end, whatever the outcome.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "platform/port_diagnosis.h"

namespace lc {

// The six plain exports of Devstore the import calls.
struct DevstoreCalls {
    std::function<uint8_t(uint8_t* port)> serialPort;
    std::function<uint8_t()> openBus;
    std::function<uint8_t()> closeBus;
    std::function<uint8_t(const char* name)> open;
    std::function<int32_t(uint8_t* buffer, uint32_t length)> read;
    std::function<uint8_t()> close;
    // Whether the directory entry of `name` has a valid CRC, as the last
    // open read it. Unset: no file is known to be checked.
    std::function<bool(const char* name)> crcValid;
};

// How the import reads a recording from the device.
struct RecordingReadPolicy {
    int attempts = 1;              // reads from the file's start before a failure counts
    bool verifyUnchecked = false;  // a recording without a valid CRC is taken only when two reads agree
};
inline constexpr int kImportReadAttempts = 3;
inline constexpr int32_t kReadsDisagree = -10;        // reported like a read error of the bus
inline constexpr int32_t kImpossibleStartTime = -11;  // the index gives a slot a date or time that cannot be

struct RecordingReadInfo {
    bool crcChecked = false;  // the device checked the file against its CRC
    int reads = 0;            // whole-file reads it took
};

// Reads the recording `source` from the device (its first 6 bytes for the
// size, then the whole file), writes the raw copy to the existing file
// `dest` and, with ucart 1, takes it over as the measurement. 0, or -2 (bus
// not opened), -5 (file not opened), -7 (CRC error), -8 (file inconsistent,
// also a recording this program cannot hold), -9, -10, -12 (cancelled).
// With a policy, a failed read is tried again from the file's start and a
// recording the device cannot check against a CRC is read until two reads
// agree (kReadsDisagree when three reads all differ).
int32_t filefromDSPtoPC(ProgramState& st, const DevstoreCalls& device, uint8_t ucart, const std::string& source,
                        const std::filesystem::path& dest, const RecordingReadPolicy& policy = {},
                        RecordingReadInfo* info = nullptr);

// "HA_DD-MM-YYYY_hh-mm-ss.cor" for an index slot's date and time.
std::string importedFileName(uint8_t day, uint8_t month, uint16_t year, uint8_t hour, uint8_t minute, uint8_t second);

struct ImportedRecording {
    int slot = 0;
    std::string source;                 // erhdspNN.kor on the device or its path in the folder
    std::filesystem::path destination;  // the measurement file written; empty when none was
    int32_t result = 0;                 // of filefromDSPtoPC / filefromDisktoPC
    bool written = false;               // the measurement file was written
    bool crcChecked = false;            // the device checked the recording against its CRC
    int reads = 0;                      // whole-file reads from the device
};

// Port byte of the automatic search of ports 1 to 4.
inline constexpr uint8_t kSearchDevicePorts = 0xFF;

struct ImportReport {
    int32_t code1 = 0, code2 = 0;
    bool fromFolder = false;
    std::filesystem::path folder;  // the folder read in place of the device; empty: none
    bool indexRead = false;        // the index came from the device or the folder
    uint8_t port = 0;              // the port the device answered on
    std::string failedFile;        // the file named by the message
    std::vector<ImportedRecording> recordings;
    // Saving the shown measurement to cwtmp.cor; when it fails nothing is
    // imported and the state is left as it was, since it could not be restored.
    int backupResult = 0;
    int restoreResult = 0;  // reading cwtmp.cor back
};

// Called for every recording once it is evaluated, before its file is
// written: the state holds the imported measurement and its results.
using RecordingEvaluated = std::function<void(const ProgramState&, const ImportedRecording&)>;

// The whole import. `device` may be null (no Devstore); `folder` may be
// empty (no import folder). The device is tried first on `port` (1..4, or
// the search); when it cannot be reached the folder is used. The shown
// measurement and its file name come back at the end; when nothing was
// imported nothing is left behind (no cwtmp.cor, no empty Vantor folder).
ImportReport importDeviceRecordings(ProgramState& st, const DevstoreCalls* device, const std::filesystem::path& folder,
                                    uint8_t port = kSearchDevicePorts, const RecordingEvaluated& evaluated = {});

// Whether the import did not bring every recording in: the user is told.
bool importFailed(const ImportReport& report);

// The body of that message: what happened in words, the file concerned, then
// code1 and code2.
std::string importMessage(const ProgramState& st, const ImportReport& report);

// Whether the device itself did not answer (no device found, or the bus did
// not open), so that the ports are worth a look.
bool deviceDidNotAnswer(const ImportReport& report);

// A line per port in the program's language: "Schnittstelle 1 (/dev/ttyS0): "
// and what is wrong with it, or that it opens but nothing answered.
std::string portProblemsText(const ProgramState& st, const std::vector<PortReport>& ports);

}  // namespace lc
