// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings of the handheld correlator: the index erhuedsp.kor, the
// recording files erhdspNN.kor with their header and four spectra in the
// device's number format, and taking a recording over as the measurement.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "acq/measurement_state.h"

namespace lc {

inline constexpr std::size_t kRecordingIndexBytes = 576;
inline constexpr int kRecordingSlots = 26;
inline constexpr std::size_t kRecordingHeaderBytes = 1130;
// The largest recording: 32768 points give 1130 + 16 * 16385 bytes.
inline constexpr std::size_t kRecordingBufferBytes = 263290;
inline constexpr uint32_t kRecordingMinPoints = 256;
inline constexpr uint32_t kRecordingMaxPoints = 32768;
// The header's option bytes: the bytes the device shares with the option table
// stand at the same index; bytes 32..34 and 35..37 hold pipe material and
// diameter code of each section.
inline constexpr int kRecordingOptionBytes = 52;
inline constexpr int kRecordingPipeMaterial = 32;
inline constexpr int kRecordingPipeDiameter = 35;

#pragma pack(push, 1)
// The header of a recording file.
struct RecordingHeader {
    uint32_t ulfiledat;
    uint16_t uiberechpkte;
    float flaenge[3][3][3];
    float fvschall[3][3][3];
    float fabtastfrequenz;
    float ffreqinc;
    float fzeitinc;
    float fgeslaufzeit;
    float flae[3][3][3];
    float flaufzeit[3][3][3];
    uint8_t ucsteuer[kRecordingOptionBytes];
    int16_t ianfangkkf, ianfangspec, iendekkf, iendespec, iculispec, icurespec, imaxadrkkf, istauchkkf, istauchspec;
    float fd1, fd2, ft1, ft2, fkkfdelt;
    int16_t icurskkf;
    float fcursd1, fcursd2, fcurst1, fcurst2, fcursdelt, fvberech, flkuenst;
    int16_t imittelungen;
    int16_t imitwertlauf;
    float fbewertkkfopt[18];
    float fergebnis[2][2][3][10];
};
#pragma pack(pop)
static_assert(sizeof(RecordingHeader) == kRecordingHeaderBytes);

// One slot of the index.
struct RecordingSlot {
    bool used = false;  // the day lies within 1..31
    uint8_t day = 0, month = 0;
    uint16_t year = 0;
    uint8_t second = 0, minute = 0, hour = 0;
    float fsec = 0;
};

// The 26 slots of an index; slots beyond the end of a short index are empty.
std::array<RecordingSlot, kRecordingSlots> parseRecordingIndex(const uint8_t* bytes, std::size_t size);

// A date and time a recording can have been started at: month 1..12, a day
// the month has, hours, minutes and seconds of a clock.
bool startTimePossible(const RecordingSlot& slot);

// "erhdsp" + two digits + ".kor".
std::string recordingFileName(int slot);

// The device's 4-byte number (exponent byte, 24-bit two's-complement
// mantissa, most significant byte first) as an IEEE single.
float floDSPtoPC(const uint8_t bytes[4]);

// Size in bytes of a recording with `points` FFT points.
std::size_t recordingSize(uint32_t points);

// True for a power of two from 256 to 32768.
bool validRecordingPoints(uint32_t points);

// Takes a whole recording (header and spectra, `size` bytes) over as the
// measurement in parameterStruct and the spectrum buffers. fromDevice
// applies the device's rule for material code 8. Returns false, changing
// nothing, when the recording is not one this program can hold.
bool takeOverRecording(MeasurementState& st, const uint8_t* data, std::size_t size, bool fromDevice);

// Imports a recording file from a folder: `source` is read, checked and
// taken over when ucart is 1; `dest` must be a file that can be opened for
// reading and writing. 0, -1 (source cannot be read or is not a recording)
// or -2 (destination cannot be opened).
int32_t filefromDisktoPC(MeasurementState& st, uint8_t ucart, const std::filesystem::path& source,
                         const std::filesystem::path& dest);

}  // namespace lc
