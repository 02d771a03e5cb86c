// The German texts built into the program, keyed by text id. Every message,
// caption, label and unit the program shows or prints is one of them unless a
// language file replaces it (see view/texts.h).
#pragma once

#include <cstdint>
#include <span>

namespace lc {

// Texts the program added to the instrument's table: dialog titles and
// failures the table has no text for.
inline constexpr int32_t kTextImportFolder = 4001;          // folder dialog of the device import
inline constexpr int32_t kTextChooseViewer = 4002;          // file dialog for the PDF viewer
inline constexpr int32_t kTextChooseLanguage = 4003;        // file dialog of the language command
inline constexpr int32_t kTextUnreadableMeasurement = 4004;
inline constexpr int32_t kTextMeasurementNotWritten = 4005;
inline constexpr int32_t kTextImportBackupFailed = 4006;
inline constexpr int32_t kTextNotPrinted = 4007;            // the printer or PDF file would not open
inline constexpr int32_t kTextNoSecondResult = 4008;        // three-point second stretch without a usable Vb
inline constexpr int32_t kTextJobScreen = 4009;             // print job titles (the protocol's is 1237)
inline constexpr int32_t kTextJobEverything = 4010;
inline constexpr int32_t kTextPage = 4011;                  // "Seite 2 / 3" on a printed curve page
// What the device import found, before its codes.
inline constexpr int32_t kTextImportNoDevice = 4012;
inline constexpr int32_t kTextImportNoIndex = 4013;
inline constexpr int32_t kTextImportIndexFailed = 4014;
inline constexpr int32_t kTextImportRecordingFailed = 4015;
inline constexpr int32_t kTextImportBusFailed = 4016;
inline constexpr int32_t kTextOutsideStretch = 4017;        // an assistant candidate off the pipe
inline constexpr int32_t kTextAnalysisBand = 4018;          // the status line after the frequency analysis

struct BuiltinText {
    int32_t id;
    const char* text;  // UTF-8, '\n' for a line break
};

// The instrument's built-in texts in ascending id order (without the added ones).
std::span<const BuiltinText> builtinTexts();

// The built-in text of `wident`, or nullptr when that id has none.
const char* builtinText(int32_t wident);

}  // namespace lc
