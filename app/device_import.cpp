// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/device_import.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>

#include "records/text_ids.h"
#include "acq/device_recording.h"
#include "app/measurement_io.h"
#include "dsp/correlation.h"
#include "dsp/leak_position.h"
#include "platform/input_file.h"
#include "files/measurement_file.h"
#include "platform/atomic_file.h"
#include "view/curve_layout.h"
#include "view/language_vocabulary.h"
#include "view/texts.h"

namespace lc {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIndexFile = "erhuedsp.kor";
constexpr const char* kBackupFile = "cwtmp.cor";
constexpr const char* kImportFolder = "Vantor";
constexpr const char* kRawCopyFile = ".recording.raw";
constexpr int32_t kDeviceReadCancelled = -6;  // a read result of Devstore

using RecordingIndex = std::array<uint8_t, kRecordingIndexBytes>;

// Every failure after the bus was opened closes the file and the bus again.
int32_t closeAndFail(const DevstoreCalls& d, int32_t code) {
    d.close();
    d.closeBus();
    return code;
}

bool createEmpty(const fs::path& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return bool(out);
}

// Evaluates the recording now in parameterStruct and the spectra like a
// finished measurement: both curves, the whole range, no excluded bands.
void evaluateImportedRecording(ProgramState& st) {
    TParameterStruct& pa = st.parameterStruct;
    pa.ucsteuer[steuer::kShowCorrelation] = 1;
    pa.ucsteuer[steuer::kShowTop] = 1;
    std::memset(pa.ifreq, 0, sizeof pa.ifreq);
    st.fmitkor = 0.98f;
    resetCurveWindows(st, pa);
    loadCurveViewStates(st, pa);
    kkfberech(st, pa, st.ergebnisStruct);
    ergebnisberech(pa, st.ergebnisStruct);
    pa.ucsteuer[steuer::kShowTop] = 0;
}

// Two recordings of one import with the same start second keep both files:
// the later one gets a suffix. A new import overwrites the files of the last.
fs::path uniqueDestination(const fs::path& folder, const std::string& name, std::set<std::string>& used) {
    std::string candidate = name;
    const std::string stem = name.substr(0, name.size() - 4);
    for (int n = 2; used.count(candidate); ++n) candidate = stem + "_" + std::to_string(n) + ".cor";
    used.insert(candidate);
    return folder / candidate;
}

}  // namespace

namespace {

constexpr int32_t kCancelled = -12;

// One read of the whole recording from its start into `buffer`: 0 with
// `size` set, or the error code of filefromDSPtoPC.
int32_t readRecordingOnce(const DevstoreCalls& d, const std::string& source, std::vector<uint8_t>& buffer,
                          std::size_t& size, bool& crcValid) {
    if (!d.openBus()) {
        d.closeBus();
        return -2;
    }
    if (!d.open(source.c_str())) return closeAndFail(d, -5);
    crcValid = d.crcValid && d.crcValid(source.c_str());
    int32_t r = d.read(buffer.data(), 6);
    if (r < 0) return closeAndFail(d, r - 6);
    if (r < 6) return closeAndFail(d, -8);
    uint16_t points;
    std::memcpy(&points, buffer.data() + 4, sizeof points);
    // A size the buffer cannot hold is refused as an inconsistent file.
    if (!validRecordingPoints(points)) return closeAndFail(d, -8);
    size = recordingSize(points);
    d.close();
    if (!d.open(source.c_str())) return closeAndFail(d, -5);
    r = d.read(buffer.data(), uint32_t(size));
    if (r < 0) return closeAndFail(d, r - 6);
    if (std::size_t(r) < size) return closeAndFail(d, -8);
    d.close();
    d.closeBus();
    return 0;
}

// A lost or damaged frame fails a read; the next one starts afresh.
int32_t readRecordingRetried(const DevstoreCalls& d, const std::string& source, int attempts,
                             std::vector<uint8_t>& buffer, std::size_t& size, RecordingReadInfo& info) {
    int32_t r = 0;
    for (int a = 0; a < std::max(attempts, 1); ++a) {
        ++info.reads;
        r = readRecordingOnce(d, source, buffer, size, info.crcChecked);
        if (r == 0 || r == kCancelled) break;
    }
    return r;
}

bool sameRead(const std::vector<uint8_t>& a, std::size_t sizeA, const std::vector<uint8_t>& b, std::size_t sizeB) {
    return sizeA == sizeB && std::equal(a.begin(), a.begin() + std::ptrdiff_t(sizeA), b.begin());
}

// The bus checks each frame with one byte only, so without a file CRC a
// corrupted frame can pass unseen: two reads must agree, a third one
// decides between two that differ.
int32_t readRecording(const DevstoreCalls& d, const std::string& source, const RecordingReadPolicy& policy,
                      std::vector<uint8_t>& buffer, std::size_t& size, RecordingReadInfo& info) {
    if (int32_t r = readRecordingRetried(d, source, policy.attempts, buffer, size, info); r != 0) return r;
    if (info.crcChecked || !policy.verifyUnchecked) return 0;
    std::vector<uint8_t> second(kRecordingBufferBytes);
    std::size_t secondSize = 0;
    if (int32_t r = readRecordingRetried(d, source, policy.attempts, second, secondSize, info); r != 0) return r;
    if (sameRead(buffer, size, second, secondSize)) return 0;
    std::vector<uint8_t> third(kRecordingBufferBytes);
    std::size_t thirdSize = 0;
    if (int32_t r = readRecordingRetried(d, source, policy.attempts, third, thirdSize, info); r != 0) return r;
    if (sameRead(buffer, size, third, thirdSize)) return 0;
    if (!sameRead(second, secondSize, third, thirdSize)) return kReadsDisagree;
    buffer.swap(second);
    size = secondSize;
    return 0;
}

}  // namespace

int32_t filefromDSPtoPC(ProgramState& st, const DevstoreCalls& d, uint8_t ucart, const std::string& source,
                        const fs::path& dest, const RecordingReadPolicy& policy, RecordingReadInfo* info) {
    RecordingReadInfo read;
    std::vector<uint8_t> buffer(kRecordingBufferBytes);
    std::size_t size = 0;
    const int32_t r = readRecording(d, source, policy, buffer, size, read);
    if (info) *info = read;
    if (r != 0) return r;
    {
        std::fstream raw(dest, std::ios::in | std::ios::out | std::ios::binary);
        if (raw) raw.write(reinterpret_cast<const char*>(buffer.data()), std::streamsize(size));
    }
    // Taken over from the bytes read, so a destination that cannot be
    // written never leaves the previous recording in memory under its name.
    if (ucart == 1 && !takeOverRecording(st, buffer.data(), size, true)) return -8;
    return 0;
}

std::string importedFileName(uint8_t day, uint8_t month, uint16_t year, uint8_t hour, uint8_t minute, uint8_t second) {
    char name[64];
    std::snprintf(name, sizeof name, "HA_%02u-%02u-%u_%02u-%02u-%02u.cor", unsigned(day), unsigned(month),
                  unsigned(year), unsigned(hour), unsigned(minute), unsigned(second));
    return name;
}

namespace {

// The measurement shown is saved first: without the copy it would be lost
// under the imported ones.
bool backUpShownMeasurement(ProgramState& st, const fs::path& backup, ImportReport& report) {
    report.backupResult = ladspeichname(1, backup);
    if (report.backupResult == kMessOk) report.backupResult = ladspeichmesserg(st, 1, backup);
    return report.backupResult == kMessOk;
}

// Reaches the device; without it the import folder stands in.
void reachDevice(const DevstoreCalls* device, uint8_t port, ImportReport& report) {
    if (!device || device->serialPort(&port) != 1) {
        report.code1 = -1;
        report.fromFolder = true;
    } else if (!device->openBus()) {
        report.code1 = -2;
        device->closeBus();
        report.fromFolder = true;
    }
    if (!report.fromFolder) report.port = port;
}

// Reads of the index from its start, the first on the bus opened already:
// a lost frame fails a read, and the next one starts afresh. True with the
// bytes; else code1 and code2 say why.
bool readIndexRetried(const DevstoreCalls& device, bool& busOpen, RecordingIndex& index, ImportReport& report,
                      bool& crcValid) {
    for (int attempt = 0; attempt < kImportReadAttempts; ++attempt) {
        if (!busOpen && !device.openBus()) continue;
        busOpen = false;  // every read closes the bus again
        report.code1 = report.code2 = 0;
        index.fill(0);
        if (!device.open(kIndexFile)) {
            report.code1 = -3;
            report.failedFile = kIndexFile;
            device.close();
            device.closeBus();
            continue;
        }
        crcValid = device.crcValid && device.crcValid(kIndexFile);
        report.code2 = device.read(index.data(), uint32_t(index.size()));
        device.close();
        device.closeBus();
        if (report.code2 >= 0) {
            report.failedFile.clear();
            return true;
        }
        report.code1 = -4;
        report.failedFile = kIndexFile;
        index.fill(0);
        if (report.code2 == kDeviceReadCancelled) return false;  // the user asked to stop
    }
    return false;
}

// The index read as the recordings are: the bus checks each frame with one
// byte only, so without a valid CRC two reads must agree, and a third one
// decides between two that differ.
bool readDeviceIndex(const DevstoreCalls& device, RecordingIndex& index, ImportReport& report) {
    bool busOpen = true, crcValid = false;
    if (!readIndexRetried(device, busOpen, index, report, crcValid)) return false;
    if (crcValid) return true;
    const int32_t firstCount = report.code2;
    RecordingIndex second{}, third{};
    if (!readIndexRetried(device, busOpen, second, report, crcValid)) return false;
    const int32_t secondCount = report.code2;
    if (second == index && secondCount == firstCount) return true;
    if (!readIndexRetried(device, busOpen, third, report, crcValid)) return false;
    if (third == index && report.code2 == firstCount) return true;
    if (third == second && report.code2 == secondCount) {
        index = second;
        return true;
    }
    report.code1 = -4;
    report.code2 = kReadsDisagree;
    report.failedFile = kIndexFile;
    index.fill(0);
    return false;
}

bool readFolderIndex(const fs::path& folder, RecordingIndex& index) {
    if (folder.empty()) return false;
    InputFile in(folder / kIndexFile);
    if (!in.isOpen()) return false;
    in.read(index.data(), index.size());  // a short index leaves its missing slots empty
    return true;
}

// The start of the recording becomes the date and time of the measurement.
void takeStartTime(ProgramState& st, const RecordingSlot& slot) {
    st.messdatum.da_day = slot.day;
    st.messdatum.da_mon = slot.month;
    st.messdatum.da_year = slot.year;
    st.zeitstart.isec = slot.second;
    st.zeitstart.imin = slot.minute;
    st.zeitstart.istd = slot.hour;
    st.zeitstart.fsec = slot.fsec;
}

// Copies the recording of slot i into memory, through a scratch file: the
// destination is only ever written whole, with the evaluated measurement.
void copyRecording(ProgramState& st, const DevstoreCalls* device, const fs::path& folder, const fs::path& target,
                   ImportedRecording& rec, ImportReport& report) {
    const fs::path raw = target / kRawCopyFile;
    createEmpty(raw);
    if (report.fromFolder) {
        rec.source = (folder / recordingFileName(rec.slot)).string();
        rec.result = filefromDisktoPC(st, 1, rec.source, raw);
    } else {
        rec.source = recordingFileName(rec.slot);
        RecordingReadInfo read;
        rec.result = filefromDSPtoPC(st, *device, 1, rec.source, raw, {kImportReadAttempts, /*verifyUnchecked=*/true},
                                     &read);
        rec.crcChecked = read.crcChecked;
        rec.reads = read.reads;
        if (rec.result <= -1 && rec.result >= -5) {
            report.code1 = rec.result;
            report.code2 = 0;
        } else if (rec.result <= -6) {
            report.code1 = -6;
            report.code2 = rec.result + 6;
        }
    }
    std::error_code ignored;
    fs::remove(raw, ignored);
}

// Evaluates the recording now in memory and writes it to its destination.
void evaluateAndStore(ProgramState& st, ImportedRecording& rec, const RecordingEvaluated& evaluated) {
    evaluateImportedRecording(st);
    if (evaluated) evaluated(st, rec);
    st.palaS = st.parameterStruct;
    std::memset(&st.MessprotokollStruct, 0, sizeof st.MessprotokollStruct);
    rec.written = ladspeichmesserg(st, 1, rec.destination) == kMessOk;
    if (!rec.written) rec.destination.clear();
}

// Every used slot of the index in turn; the first recording that cannot be
// copied ends the walk.
void importRecordings(ProgramState& st, const DevstoreCalls* device, const fs::path& folder, const fs::path& target,
                      const RecordingIndex& index, const RecordingEvaluated& evaluated, ImportReport& report) {
    std::set<std::string> used;
    const auto slots = parseRecordingIndex(index.data(), index.size());
    for (int i = 0; i < kRecordingSlots; ++i) {
        const RecordingSlot& slot = slots[i];
        if (!slot.used) continue;
        ImportedRecording rec;
        rec.slot = i;
        // Line damage the reads did not catch must not name a file: an
        // index from the device gives only start times that can be.
        if (!report.fromFolder && !startTimePossible(slot)) {
            rec.source = recordingFileName(i);
            rec.result = kImpossibleStartTime;
            report.code1 = -6;
            report.code2 = rec.result + 6;
            report.failedFile = rec.source;
            report.recordings.push_back(rec);
            return;
        }
        takeStartTime(st, slot);
        rec.destination = uniqueDestination(
            target, importedFileName(slot.day, slot.month, slot.year, slot.hour, slot.minute, slot.second), used);
        copyRecording(st, device, folder, target, rec, report);
        if (rec.result != 0) {
            rec.destination.clear();
            report.recordings.push_back(rec);
            report.failedFile = report.fromFolder ? recordingFileName(i) : rec.source;
            return;
        }
        report.recordings.push_back(rec);
        evaluateAndStore(st, report.recordings.back(), evaluated);
    }
}

// Restores the measurement shown before, whatever happened.
void restoreShownMeasurement(ProgramState& st, const fs::path& backup, uint8_t runState, uint8_t saveState,
                             ImportReport& report) {
    st.parameterStruct.ucsteuer[steuer::kSaveState] = steuer::kImporting;
    st.FileName = backup.string();
    report.restoreResult = openMeasurement(st, backup);
    for (TParameterStruct* p : {&st.parameterStruct, &st.palaS}) {
        p->ucsteuer[steuer::kSaveState] = saveState;
        p->ucsteuer[steuer::kRunState] = runState;
    }
}

}  // namespace

ImportReport importDeviceRecordings(ProgramState& st, const DevstoreCalls* device, const fs::path& folder, uint8_t port,
                                    const RecordingEvaluated& evaluated) {
    ImportReport report;
    const TParameterStruct& pa = st.parameterStruct;
    const uint8_t runState = pa.ucsteuer[steuer::kRunState], saveState = pa.ucsteuer[steuer::kSaveState];
    const fs::path start(st.startverzeichnis);
    const fs::path backup = start / kBackupFile;
    const std::string shownFile = st.FileName;
    if (!backUpShownMeasurement(st, backup, report)) return report;
    const fs::path target = start / kImportFolder;
    std::error_code ignored;
    fs::create_directories(target, ignored);
    // The scratch copy of an import that was killed.
    fs::remove(target / kRawCopyFile, ignored);

    reachDevice(device, port, report);
    if (report.fromFolder) report.folder = folder;
    RecordingIndex index{};
    report.indexRead = report.fromFolder ? readFolderIndex(folder, index) : readDeviceIndex(*device, index, report);
    if (report.indexRead) {
        writeFileAtomically(target / kIndexFile, index.data(), index.size());
        importRecordings(st, device, folder, target, index, evaluated, report);
    }
    restoreShownMeasurement(st, backup, runState, saveState, report);
    st.FileName = shownFile;  // the shown measurement's own file, not its copy
    const bool imported = std::any_of(report.recordings.begin(), report.recordings.end(),
                                      [](const ImportedRecording& r) { return r.written; });
    if (!imported) {
        // Nothing came in, so nothing is left behind; the copy goes only once
        // the measurement is back, and an import folder holding files of
        // earlier imports stays (remove takes only an empty one).
        if (report.restoreResult == kMessOk) fs::remove(backup, ignored);
        fs::remove(target, ignored);
    }
    return report;
}

bool importFailed(const ImportReport& report) {
    if (!report.indexRead) return true;
    for (const ImportedRecording& r : report.recordings)
        if (r.result != 0 || !r.written) return true;
    return !report.fromFolder && (report.code1 < 0 || report.code2 < 0);
}


bool deviceDidNotAnswer(const ImportReport& report) {
    return report.fromFolder && report.folder.empty() && (report.code1 == -1 || report.code1 == -2);
}

std::string portProblemsText(const ProgramState& st, const std::vector<PortReport>& ports) {
    std::string text;
    bool missing = false;
    for (const PortReport& r : ports) {
        std::string problem;
        missing = missing || r.check.state == PortState::missing;
        switch (r.check.state) {
            case PortState::usable: problem = textOf(st, st.parameterStruct, text::kPortSilent); break;
            case PortState::missing: problem = textOf(st, st.parameterStruct, text::kPortMissing); break;
            case PortState::notADevice: problem = textOf(st, st.parameterStruct, text::kPortNotADevice); break;
            case PortState::noHardware: problem = textOf(st, st.parameterStruct, text::kPortNoHardware); break;
            case PortState::noPermission:
                problem = textOf(st, st.parameterStruct, text::kPortNoPermission);
                if (!r.check.group.empty() && r.check.group != "root")
                    problem += "; " + textOf(st, st.parameterStruct, text::kPortJoinGroup) + " " + r.check.group +
                               " (sudo usermod -aG " + r.check.group + " $USER)";
                break;
            case PortState::busy: problem = textOf(st, st.parameterStruct, text::kPortBusy); break;
            case PortState::unusable:
                problem = textOf(st, st.parameterStruct, text::kPortUnusable) + " " + std::strerror(r.check.error);
                break;
        }
        text += textOf(st, st.parameterStruct, text::kPort) + " " + std::to_string(r.port) + " (" + r.path +
                "): " + problem + "\n";
    }
    if (missing) text += "\n" + textOf(st, st.parameterStruct, text::kPortAdapterHint) + "\n";
    return text;
}

std::string importMessage(const ProgramState& st, const ImportReport& report) {
    const uint8_t language = st.parameterStruct.ucsteuer[steuer::kLanguage];
    const bool recordingFailed = !report.recordings.empty() && report.recordings.back().result != 0;
    std::string body;
    if (report.fromFolder && !report.indexRead && !report.folder.empty())
        body = textOf(st, st.parameterStruct, text::kImportNoIndex) + "\n\n" + report.folder.string();
    else if (report.fromFolder && !report.indexRead)
        body = textOf(st, st.parameterStruct, report.code1 == -2 ? text::kImportBusFailed : text::kImportNoDevice);
    else if (!report.indexRead)
        body = textOf(st, st.parameterStruct, text::kImportIndexFailed);
    else if (recordingFailed)
        body = textOf(st, st.parameterStruct, text::kImportRecordingFailed);
    else
        body = textOf(st.tb, language, text::kCaptionAttention);
    if (!report.failedFile.empty() && (recordingFailed || (report.code1 <= -3 && report.code1 >= -6)))
        body += "\n\n" + report.failedFile;
    body += "\n\ncode1  :   " + std::to_string(report.code1);
    body += "\n\ncode2  :   " + std::to_string(report.code2);
    return body;
}

}  // namespace lc
