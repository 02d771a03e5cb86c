// SPDX-License-Identifier: GPL-3.0-or-later
#include "acq/board_detection.h"

#include <cerrno>
#include <unistd.h>
#include <string>
#include <string_view>

#include "records/text_ids.h"
#include "acq/acquisition.h"
#include "acq/amplifier.h"
#include "acq/board_models.h"
#include "acq/board_scan.h"
#include "acq/gain_control.h"
#include "acq/sound_card_link.h"
#include "platform/daq_settings.h"
#include "platform/regular_file.h"
#include "view/builtin_texts.h"

namespace lc {
namespace {

// Finds the acquisition hardware and brings it into and out of service. pruefeinlesekarte clears
// the link, then either hands over to the sound card or runs ad_karte_finden, binds the library
// functions and makes a test scan; a board becomes ready only when that scan passes. Status and
// model travel in two bytes of the record, and boardStartUp acts on a ready status only.
constexpr std::size_t kConfigReadLimit = 4000;
constexpr std::size_t kModelNameWindow = 60;
constexpr int32_t kTestCount = 8192;
constexpr int32_t kTestOption = 0x2001;
constexpr int32_t kLowestTestRate = 2100;
constexpr int32_t kTestRateStep = 1000;

// The configuration as C text: at most 4000 bytes, the last one forced to
// the terminating zero, cut at the first zero byte.
std::string readConfigText(const std::filesystem::path& file) {
    // Zeroed first, so a file that cannot be opened yields an empty text and not stray bytes.
    char bytes[kConfigReadLimit] = {};
    const int fd = openRegularFile(file);
    if (fd >= 0) {
        std::size_t got = 0;
        while (got < kConfigReadLimit) {
            const ssize_t n = ::read(fd, bytes + got, kConfigReadLimit - got);
            // A signal may interrupt the read, which is then repeated. Short reads are continued
            // until the end of the file, an error or a full buffer.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += std::size_t(n);
        }
        ::close(fd);
    }
    bytes[kConfigReadLimit - 1] = '\0';
    return std::string(bytes);
}

void bindEntryPoints(BoardLink& link) {
    // The pointers are valid only while the library stays loaded, so they must be cleared whenever
    // it is released.
    const DynamicLibrary& lib = link.hLibPCMDAS;
    link.cb.pcbDConfigPort = lib.function<CbDConfigPortFn>("cbDConfigPort");
    link.cb.pcbDBitOut = lib.function<CbDBitOutFn>("cbDBitOut");
    link.cb.pcbAInScan = lib.function<CbAInScanFn>("cbAInScan");
    link.cb.pcbGetStatus = lib.function<CbGetStatusFn>("cbGetStatus");
    link.cb.pcbStopBackground = lib.function<CbStopBackgroundFn>("cbStopBackground");
}

}  // namespace

void ad_karte_finden(BoardLink& link, const ProgramFiles& files, TParameterStruct& pa) {
    const BoardConfigurationPlace place = locateBoardConfiguration(files.verzeichnis);
    if (!place.found) {
        pa.ucsteuer[steuer::kBoardStatus] = kBoardNoConfiguration;
        return;
    }
    link.hLibPCMDAS = DynamicLibrary::open(place.libraryPath);
    link.libraryTried.clear();
    if (!link.hLibPCMDAS) {
        link.libraryTried = place.libraryPath;
        pa.ucsteuer[steuer::kBoardStatus] = kBoardLibraryMissing;
        return;
    }
    const std::string text = readConfigText(place.configFile);
    const char* entryText = builtinText(text::kBoardEntry);
    const std::size_t entry = entryText ? text.find(entryText) : std::string::npos;
    if (entry == std::string::npos) {
        pa.ucsteuer[steuer::kBoardStatus] = kBoardNoBoardEntry;
        return;
    }
    // The window starts at the entry text itself, which uses up part of the 60 characters; near
    // the end of the text it is simply shorter.
    const std::string_view window = std::string_view(text).substr(entry, kModelNameWindow);
    // The first match wins, so the order of the codes matters if one model's name is contained in
    // another's.
    for (int code = 1; code <= 4; ++code) {
        const BoardModel& model = *boardModel(code);
        const char* name = builtinText(model.nameText);
        if (name && window.find(name) != std::string_view::npos) {
            pa.ucsteuer[steuer::kBoardModel] = uint8_t(code);
            link.fMaxSamp = model.fMaxSamp;
            link.fMaxClk = model.fMaxClk;
            // The status is left as the caller set it: from pruefeinlesekarte it remains
            // kBoardTestFailed until the scan passes.
            return;
        }
    }
    pa.ucsteuer[steuer::kBoardStatus] = kBoardUnknownModel;
}

int32_t pruefpcmcia(BoardLink& link, const TParameterStruct& pa, int32_t icardnr) {
    if (!boardModel(icardnr) || !link.cb.complete()) return 1;
    int32_t rate = truncToInt32(link.fMaxSamp);
    const int32_t range = pa.irange;
    if (!boardModel(icardnr)->searchesRate)
        return scanBoard(link, 0, 1, kTestCount, rate, range, kTestOption).ok() ? 0 : 1;

    // A USB board may not reach its nominal rate on every port.
    while (rate > kLowestTestRate) {
        // The scan gets a copy, so the steps keep counting from `rate` whatever the call leaves in
        // `tried`, the value fMaxSamp takes. Starting at 50000, the last rate tried is 3000,
        // because 2000 is no longer above the limit.
        int32_t tried = rate;
        if (scanBoard(link, 0, 1, kTestCount, tried, range, kCbBackground).ok()) {
            link.fMaxSamp = float(tried);
            return 0;
        }
        rate -= kTestRateStep;
    }
    return 1;
}

void pruefeinlesekarte(BoardLink& link, const ProgramFiles& files, TParameterStruct& pa) {
    // Failure is assumed from the start, so a scan that does not pass needs no status of its own.
    pa.ucsteuer[steuer::kBoardStatus] = kBoardTestFailed;
    pa.ucsteuer[steuer::kBoardModel] = 0;
    // Entry points go before the library that holds their code, and an earlier sound card is
    // closed before a new search.
    link.cb = {};
    link.hLibPCMDAS.reset();
    link.soundCard.reset();
    link.soundCardFailure = {};
    // The computer's settings may put a sound card in the board's place.
    if (const DaqSettings daq = readDaqSettings(); daq.soundCardInput) {
        useSoundCard(link, pa, daq.soundCard, daq.soundCardRate);
        return;
    }
    ad_karte_finden(link, files, pa);
    const int32_t model = pa.ucsteuer[steuer::kBoardModel];
    // Model 0 means the search failed, and ad_karte_finden has already stored the reason in the
    // status.
    if (model == 0) return;
    bindEntryPoints(link);
    // A library without the five functions is as unusable as a missing one.
    if (!link.cb.complete()) {
        // Clears a partial set too, so code that checks single pointers, as the amplifier's does,
        // finds none.
        link.cb = {};
        pa.ucsteuer[steuer::kBoardStatus] = kBoardLibraryMissing;
        return;
    }
    if (pruefpcmcia(link, pa, model) == 0) pa.ucsteuer[steuer::kBoardStatus] = kBoardReady;
}

void boardStartUp(BoardLink& link, TParameterStruct& pa) {
    if (pa.ucsteuer[steuer::kBoardStatus] != kBoardReady) return;
    verstfakt(pa);
    // Comes before the gains because it configures the digital ports. With a sound card, ein and
    // squelch have no effect and the gains go to the card.
    ein(link, pa);
    const auto writeGains = [&] {
        verst(link, pa, 1, pa.ucverge1, pa.ucverge2);
        verst(link, pa, 2, pa.ucvergr1, pa.ucvergr2);
    };
    writeGains();
    squelch(link, pa);
    writeGains();
}

void boardShutDown(BoardLink& link, const TParameterStruct& pa) {
    // Must come first, since switching off still needs the entry points that are dropped below.
    aus(link, pa);
    link.soundCard.reset();
    link.cb = {};
    link.hLibPCMDAS.reset();
}

}  // namespace lc
