// SPDX-License-Identifier: GPL-3.0-or-later
// leakcorr-cli import: the handheld's recordings become measurement files in
// the Vantor folder of the program folder, read from the device over the bus
// or from a folder the device wrote, exactly as the program's import command
// does it.
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/device_import.h"
#include "app/devstore_calls.h"
#include "app/startup.h"
#include "files/measurement_file.h"
#include "tools/cli/cli_language.h"
#include "tools/cli/commands.h"
#include "engine/json_schema_version.h"
#include "tools/cli/port_diagnosis.h"
#include "engine/result_json.h"
#include "engine/result_record.h"
#include "tools/cli/result_report.h"

namespace lc::cli {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Carries one import from the program's start-up state to an exit code. The source, device bus or
// folder, is settled first; importDeviceRecordings then does the walk and reports through a
// callback, which keeps evaluations by slot. The report and those evaluations become one JSON
// list, and both the text and the JSON output are made from it. Ctrl-C travels through the flag
// here: the signal handler sets it and the progress callback returns it to the flash library as
// the wish to cancel. Its type is the one a signal handler may write portably.
volatile std::sig_atomic_t interrupted = 0;

// Setting the flag is all that happens here, because printing or allocating inside a signal
// handler could deadlock with the code it interrupted.
void noteInterrupt(int) { interrupted = 1; }

// While it lives, Ctrl-C cancels Devstore's read in progress as the Cancel
// button of the program's progress dialog does, so the walk ends with its
// codes and the files imported so far are kept. A second Ctrl-C ends the
// program at once.
class InterruptCancelsReads {
public:
    // The flag is cleared before the handler goes in, so an interrupt left from an earlier walk
    // cannot cancel this one, and one that arrives right after the installation is not lost.
    InterruptCancelsReads() {
        interrupted = 0;
        struct sigaction action {};
        action.sa_handler = noteInterrupt;
        // SA_RESETHAND restores the default action as the handler is entered, which is what lets
        // the second Ctrl-C end the program.
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        // previous_ holds the old action only if this call succeeds, so the destructor restores it
        // only then.
        installed_ = ::sigaction(SIGINT, &action, &previous_) == 0;
    }
    ~InterruptCancelsReads() {
        if (installed_) ::sigaction(SIGINT, &previous_, nullptr);
    }
    // A copy would put the old action back a second time, and too early.
    InterruptCancelsReads(const InterruptCancelsReads&) = delete;
    InterruptCancelsReads& operator=(const InterruptCancelsReads&) = delete;

private:
    struct sigaction previous_ {};
    bool installed_ = false;
};

// Progress of a whole-file read: a percentage on a terminal, one line per
// file otherwise.
int showReadProgress(void* quiet, int event, const char* title, int position, int high) {
    // Asked once and kept, since the callback runs many times during a read.
    static const bool terminal = ::isatty(STDERR_FILENO) == 1;
    // Quiet silences the output only; the cancel flag must still be returned, or Ctrl-C would have
    // no effect with it.
    if (quiet && *static_cast<const bool*>(quiet)) return interrupted ? 1 : 0;
    if (event == 2) {
        std::fprintf(stderr, terminal ? "\r%s: done\n" : "%s: done\n", title);
    } else if (terminal) {
        // Position 512 of 2048 gives 51200 / 2048 = 25 %. A high of 0 shows 0 % instead of
        // dividing by it, and a position outside the range is held to 0 or 100.
        const int percent = high > 0 ? std::min(100, std::max(0, position) * 100 / high) : 0;
        std::fprintf(stderr, "\r%s: %3d %%", title, percent);
    }
    std::fflush(stderr);
    return interrupted ? 1 : 0;
}

void showDevstoreMessage(void*, const char* caption, const char* text) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

// What the result of filefromDSPtoPC / filefromDisktoPC means.
const char* recordingResultText(int32_t result, bool fromFolder) {
    if (result == 0) return "imported";
    // The codes depend on the source: -2 is the destination file here but the bus in the switch
    // below, so the folder case must be decided first.
    if (fromFolder) return result == -2 ? "the destination file cannot be written" : "not readable as a recording";
    switch (result) {
        case -2: return "the bus could not be opened";
        case -5: return "not opened on the device";
        case -7: return "the recording's checksum is wrong";
        case -8: return "the recording does not match its directory entry or its size";
        case -9: return "the recording was not open";
        case -10: return "communication with the device failed";
        case kImpossibleStartTime: return "the index gives it a date or time that cannot be";
        case -12: return "the read was cancelled";
        default: return "the read failed";
    }
}

// Empty for other codes, also when only code2 is negative; the caller then prints the program's
// message without a reason line.
std::string reasonText(const ImportReport& r) {
    switch (r.code1) {
        case -1: return "no handheld device answered";
        case -2: return "the device bus could not be opened";
        case -3: return "the index erhuedsp.kor could not be opened on the device";
        case -4: return "the index erhuedsp.kor could not be read from the device";
        default: return {};
    }
}

// The order of the tests picks the code when several things failed. With code1 at -1 and no index
// read, a device import ends in kExitDevice, because the device's codes are looked at before the
// index.
int exitCode(const ImportReport& r, bool fromDevice) {
    if (r.backupResult != kMessOk || r.restoreResult != kMessOk) return kExitFile;
    if (fromDevice && (r.code1 < 0 || r.code2 < 0)) return kExitDevice;
    if (!r.indexRead) return kExitFile;
    // One recording that failed or was not written is enough for kExitFile, even if the others
    // were imported.
    for (const ImportedRecording& rec : r.recordings)
        if (rec.result != 0 || !rec.written) return kExitFile;
    return kExitOk;
}

// Each recording the walk reached, with what its evaluation found.
Json recordingsJson(const ImportReport& r, const std::map<int, Json>& evaluations) {
    Json list = Json::array();
    for (const ImportedRecording& rec : r.recordings) {
        Json j{{"slot", rec.slot},
               {"source", rec.source},
               {"destination", rec.destination.empty() ? Json() : Json(rec.destination.string())},
               {"result", rec.result},
               {"status", recordingResultText(rec.result, r.fromFolder)},
               {"written", rec.written}};
        // A recording without a valid CRC was read until two reads agreed.
        if (!r.fromFolder) j["crc_checked"] = rec.crcChecked;
        // A slot has an evaluation only if the callback ran for it, so the key is left out
        // otherwise.
        if (auto e = evaluations.find(rec.slot); e != evaluations.end()) j["evaluation"] = e->second;
        list.push_back(j);
    }
    return list;
}

// Reads the list recordingsJson made, so a key or type changed there must be changed here too.
// Since the entries are const, an optional key has to be tested with contains before it is
// indexed.
void printText(const ImportReport& r, const Json& recordings) {
    for (const Json& rec : recordings) {
        std::cout << "slot " << rec["slot"].get<int>() << ": " << rec["source"].get<std::string>();
        if (rec["destination"].is_string()) std::cout << " -> " << rec["destination"].get<std::string>();
        std::cout << ": " << rec["status"].get<std::string>();
        if (rec.contains("crc_checked") && !rec["crc_checked"].get<bool>() && rec["result"].get<int>() == 0)
            std::cout << " (no CRC on the device: two reads agreed)";
        if (rec["result"].get<int>() != 0)
            std::cout << " (" << rec["result"].get<int>() << ")";
        else if (!rec["written"].get<bool>())
            std::cout << ", but the measurement file could not be written";
        // A distance that is null leaves the leak out of the line.
        if (rec.contains("evaluation") && rec["evaluation"]["distance_ch1_m"].is_number())
            std::cout << ", leak at " << rec["evaluation"]["distance_ch1_m"].get<double>() << " m from channel 1";
        std::cout << "\n";
    }
    if (r.recordings.empty()) std::cout << "no recordings imported\n";
    std::cout << "code1 " << r.code1 << ", code2 " << r.code2 << "\n";
}

}  // namespace

int importCommand(const Options& o) {
    const fs::path folder = programFolder(o.dir);
    if (!prepareProgramFolder(folder)) return kExitFile;
    const bool fromDevice = o.folder.empty();
    if (!fromDevice && !fs::is_directory(o.folder)) {
        std::fprintf(stderr, "leakcorr-cli: %s is not a folder\n", o.folder.c_str());
        return kExitFile;
    }

    // Static because the library is handed its address and nothing here takes it back, so it must
    // outlive this call. The assignment stands apart because a static initializer would run only
    // the first time.
    static bool quiet;  // read by the progress callback of the flash library
    quiet = o.quiet;
    auto st = std::make_unique<ProgramState>();
    prepareHeadlessState(*st);
    init(*st, folder);
    // Start files that could not be written are only a warning; the import does not stop for them.
    if (const std::string problem = unwrittenStartFiles(folder, finishStartup(*st)); !problem.empty())
        std::fprintf(stderr, "leakcorr-cli: %s; the import goes on\n", problem.c_str());
    useLocaleLanguage(*st, st->parameterStruct, folder);

    // The port is chosen after the start-up: a device path may move the
    // configuration folder for the bus, never for the program's settings.
    std::string portError;
    const std::optional<DevstorePortChoice> port = fromDevice
                                                       ? DevstorePortChoice::choose(o.port.value_or(""), &portError)
                                                       : std::nullopt;
    std::optional<DevstoreCalls> device;
    if (fromDevice) {
        if (!port) {
            std::fprintf(stderr, "leakcorr-cli: %s\n", portError.c_str());
            return kExitUsage;
        }
        if (!setDevstoreHostCallbacks(showReadProgress, showDevstoreMessage, &quiet)) {
            std::fprintf(stderr, "leakcorr-cli: the flash library is not available\n");
            return kExitDevice;
        }
        device = devstorePlainCalls();
    }

    std::map<int, Json> evaluations;
    // The result is turned into JSON during the callback, while the state still belongs to this
    // recording; the next one may replace it.
    const auto evaluated = [&](const ProgramState& s, const ImportedRecording& rec) {
        evaluations[rec.slot] = engine::resultJson(engine::resultRecord(s, false));
    };
    ImportReport report;
    {
        // The inner block limits the handler to the walk, so the diagnosis and the output below
        // run with the former Ctrl-C action.
        InterruptCancelsReads cancelOnCtrlC;
        report = importDeviceRecordings(*st, device ? &*device : nullptr, fromDevice ? fs::path() : fs::path(o.folder),
                                        port ? port->number() : kSearchDevicePorts, evaluated);
    }

    // This return comes before any output, so even with JSON asked for, standard output stays
    // empty.
    if (report.backupResult != kMessOk) {
        std::fprintf(stderr, "leakcorr-cli: the shown measurement cannot be saved to %s: %s; nothing imported\n",
                     (folder / "cwtmp.cor").c_str(), messFileResultText(report.backupResult));
        return kExitFile;
    }
    // Only reported here, since the recordings may already be imported; exitCode turns it into
    // kExitFile at the end.
    if (report.restoreResult != kMessOk)
        std::fprintf(stderr, "leakcorr-cli: the measurement before the import cannot be read back: %s\n",
                     messFileResultText(report.restoreResult));
    if (!fromDevice && !report.indexRead)
        std::fprintf(stderr, "leakcorr-cli: %s holds no readable erhuedsp.kor\n", o.folder.c_str());

    // The program shows its message only for the device's codes.
    const bool showMessage = fromDevice && (report.code1 < 0 || report.code2 < 0);
    // No device answered, or the bus did not open: what is wrong with the ports.
    const bool noDevice = fromDevice && deviceDidNotAnswer(report);
    // A device import without a port has returned above, so port holds a value whenever noDevice
    // is true.
    const std::vector<PortReport> ports = noDevice ? diagnosePorts(port->number()) : std::vector<PortReport>{};
    const Json recordings = recordingsJson(report, evaluations);
    if (o.json) {
        Json j{{"schema_version", engine::kJsonSchemaVersion}, {"source", fromDevice ? "device" : "folder"}};
        if (fromDevice && report.port != 0) j["port"] = report.port;
        if (!fromDevice) j["folder"] = o.folder;
        j["vantor"] = (folder / "Vantor").string();
        j["index_read"] = report.indexRead;
        j["recordings"] = recordings;
        j["code1"] = report.code1;
        j["code2"] = report.code2;
        if (showMessage) j["message"] = importMessage(*st, report);
        if (noDevice) j["ports"] = portsJson(ports);
        j["restored"] = report.restoreResult == kMessOk;
        // File names may hold bytes that are not UTF-8; replace puts U+FFFD in their place, where
        // the default handler would throw.
        std::cout << j.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
    } else {
        printText(report, recordings);
    }
    if (showMessage) {
        const std::string reason = reasonText(report);
        // The joined temporary lives until the whole fprintf call is over, so its c_str stays
        // valid. Without a port diagnosis the last text is empty.
        std::fprintf(stderr, "leakcorr-cli: %s%s\n%s", reason.empty() ? "" : (reason + "\n").c_str(),
                     importMessage(*st, report).c_str(), portDiagnosisText(ports).c_str());
    }
    return exitCode(report, fromDevice);
}

}  // namespace lc::cli
