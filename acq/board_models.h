// SPDX-License-Identifier: GPL-3.0-or-later
// The A/D boards the program knows, recognised by name in cb.cfg, and what
// each needs: rates, the digital port of the amplifier, scan options and the
// squelch inputs of the radio links.
#pragma once

#include <cstdint>

#include "records/text_ids.h"

namespace lc {

// Board status ucsteuer[steuer::kBoardStatus].
enum BoardStatus : uint8_t {
    kBoardTestFailed = 0,
    kBoardLibraryMissing = 1,
    kBoardUnknownModel = 2,
    kBoardReady = 3,
    kBoardNoConfiguration = 4,
    kBoardNoBoardEntry = 5,
};

struct BoardModel {
    int32_t nameText;    // built-in text of the name written in cb.cfg
    float fMaxSamp;      // highest board rate in Hz
    float fMaxClk;       // pacer clock in Hz
    int32_t gainPort;    // digital port of the amplifier's gain lines
    int32_t scanOption;  // option code of block and squelch scans
    int32_t squelchLow;  // first and last squelch input channel
    int32_t squelchHigh;
    int32_t squelchGain;    // range code of the squelch scan
    float squelchLimitLow;  // mean raw level below: state 0; above high: state 1
    float squelchLimitHigh;
    int32_t outputPorts[2];  // ports set to output before the amplifier is switched (0: none)
    bool amplifierOnLow;     // a 0 on the power bit switches the amplifier on
    bool searchesRate;       // the board test tries lower rates until one works (USB)
    float clockRounding;     // added before the pacer rate is truncated to whole Hz
};

// The entry "Board #0" in cb.cfg, followed by the model name. Names and
// entry are always the built-in texts, whatever language is loaded.
// The model names are searched in this order; model code = index + 1.
inline constexpr BoardModel kBoardModels[4] = {
    {text::kBoardPcmDas16d12,
     25000.0f,
     2500000.0f,
     1,
     0x2001,
     6,
     7,
     101,
     200.0f,
     2000.0f,
     {1, 0},
     false,
     false,
     0.5f},  // PCM-DAS16D/12
    {text::kBoardPciDas1000,
     25000.0f,
     2500000.0f,
     10,
     0x2001,
     6,
     7,
     101,
     200.0f,
     2000.0f,
     {10, 0},
     false,
     false,
     0.5f},  // PCI-DAS1000
    {text::kBoardPcCardDas16,
     25000.0f,
     2500000.0f,
     1,
     0x2001,
     6,
     7,
     101,
     200.0f,
     2000.0f,
     {10, 11},
     false,
     false,
     0.5f},  // PC-CARD-DAS16/12
    {text::kBoardPmd1208fs,
     21000.0f,
     2500000.0f,
     10,
     0x0001,
     2,
     3,
     0,
     1500.0f,
     2500.0f,
     {10, 0},
     true,
     true,
     0.0f},  // PMD-1208FS
};

// The model of code 1..4, or nullptr for any other code.
inline const BoardModel* boardModel(int code) { return code >= 1 && code <= 4 ? &kBoardModels[code - 1] : nullptr; }

inline bool hasBoard(int code) { return boardModel(code) != nullptr; }

// The board rate a measurement was recorded with: that of its model, and
// that of the first models for a file without a known board.
inline float recordingBoardRate(int code) {
    const BoardModel* model = boardModel(code);
    return model ? model->fMaxSamp : kBoardModels[0].fMaxSamp;
}

}  // namespace lc
