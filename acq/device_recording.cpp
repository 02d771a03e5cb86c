// SPDX-License-Identifier: GPL-3.0-or-later
#include "acq/device_recording.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "acq/measurement_setup.h"
#include "platform/input_file.h"

namespace lc {
namespace {

// Decodes the handheld correlator's files: the slot index and single recordings. filefromDisktoPC
// reads a file into memory and hands it to takeOverRecording, which checks the header and size
// first, then fills the parameters, and last converts four spectra through floDSPtoPC into the
// measurement buffers. Nothing in the state changes until the checks have passed.
constexpr std::size_t kSlotBytes = 22;
constexpr std::size_t kFirstSlot = 4;

}  // namespace

std::array<RecordingSlot, kRecordingSlots> parseRecordingIndex(const uint8_t* bytes, std::size_t size) {
    std::array<RecordingSlot, kRecordingSlots> slots{};
    for (int i = 0; i < kRecordingSlots; ++i) {
        const std::size_t at = kFirstSlot + i * kSlotBytes;
        // A slot cut off by the end of the data is dropped whole; it and those after it keep used
        // = false.
        if (at + kSlotBytes > size) break;
        const uint8_t* r = bytes + at;
        RecordingSlot& s = slots[i];
        s.day = r[2];
        s.month = r[3];
        // Low byte first: 0xD2, 0x07 gives 0x07D2 = 2002.
        s.year = uint16_t(r[4] | (r[5] << 8));
        s.second = r[7];
        s.minute = r[8];
        s.hour = r[9];
        std::memcpy(&s.fsec, r + 10, 4);
        // Only the day decides whether a slot counts as used; startTimePossible is the stricter
        // test of the whole date and time.
        s.used = s.day >= 1 && s.day <= 31;
    }
    return slots;
}

bool startTimePossible(const RecordingSlot& s) {
    static constexpr uint8_t kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (s.month < 1 || s.month > 12 || s.day < 1 || s.day > kDays[s.month - 1]) return false;
    // 2000 is a leap year, 1900 is not.
    const bool leap = (s.year % 4 == 0 && s.year % 100 != 0) || s.year % 400 == 0;
    if (s.month == 2 && s.day == 29 && !leap) return false;
    return s.hour < 24 && s.minute < 60 && s.second < 60;
}

std::string recordingFileName(int slot) {
    char name[32];
    std::snprintf(name, sizeof name, "erhdsp%02d.kor", slot);
    return name;
}

float floDSPtoPC(const uint8_t b[4]) {
    // Zero has no leading mantissa bit to drop, so it cannot go through the general conversion.
    if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0) return 0.0f;
    const uint32_t e = b[0];
    const uint32_t m = (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    uint32_t bits;
    if ((m & 0x800000u) == 0) {
        // The mantissa is a fraction of 2^23 whose leading one is bit 22. IEEE implies that bit,
        // so it is masked off and the rest moves up by one; the exponent drops by one to match.
        // Bytes 80 40 00 00 give exponent field 127 and fraction 0, which is 1.0.
        bits = (((e - 1) & 0xFFu) << 23) | ((m & 0x3FFFFFu) << 1);
    } else {
        // Magnitude of the negative mantissa: 0xC00000 becomes 0x400000, so bytes 80 C0 00 00 give
        // -1.0.
        const uint32_t a = (0x1000000u - m) & 0xFFFFFFu;
        // Mantissa -1 exactly has its leading one in bit 23, one place higher than the others, so
        // the exponent is not reduced: bytes 7F 80 00 00 give -1.0.
        if (a == 0x800000u)
            bits = 0x80000000u | (e << 23);
        else
            bits = 0x80000000u | (((e - 1) & 0xFFu) << 23) | ((a & 0x3FFFFFu) << 1);
    }
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Four spectra of points / 2 + 1 values at 4 bytes each: 256 points give 129 * 16 + 1130 = 3194
// bytes.
std::size_t recordingSize(uint32_t points) { return ((points >> 1) + 1) * 16 + kRecordingHeaderBytes; }

bool validRecordingPoints(uint32_t points) {
    return points >= kRecordingMinPoints && points <= kRecordingMaxPoints && (points & (points - 1)) == 0;
}

bool takeOverRecording(MeasurementState& st, const uint8_t* data, std::size_t size, bool fromDevice) {
    if (size < kRecordingHeaderBytes) return false;
    RecordingHeader h;
    std::memcpy(&h, data, sizeof h);
    // The point count is checked before the size derived from it.
    if (!validRecordingPoints(h.uiberechpkte) || size < recordingSize(h.uiberechpkte)) return false;

    TParameterStruct& pa = st.parameterStruct;
    // The bytes the device shares with the option table; 0, 21 and 29 are
    // reserved here and taken over as they stand.
    using namespace steuer;
    for (int b : {0, kRunState, kSectionCount, kGainMode, kLevelState1, kLevelState2, kKind, kCombination,
                  kSoundVelocityMode, kSamplingOutcome, 21, kThreePointPhase, kWindow, 29})
        pa.ucsteuer[b] = h.ucsteuer[b];
    // The device's option bytes index the pipe arrays; keep them in range.
    if (pa.ucsteuer[steuer::kSectionCount] > 2) pa.ucsteuer[steuer::kSectionCount] = 0;
    if (pa.ucsteuer[steuer::kKind] > 2) pa.ucsteuer[steuer::kKind] = steuer::kKindCross;
    pa.ucsteuer[steuer::kManualSampling] = 1;
    // n and k are taken after the two corrections above, since they select the array cells written
    // below.
    const int n = steuer::sectionIndex(pa.ucsteuer), k = steuer::kindIndex(pa.ucsteuer);
    for (int s = 0; s <= n; ++s) {
        pa.crohrmat[s][n][k] = h.ucsteuer[kRecordingPipeMaterial + s];
        const uint8_t diameter = h.ucsteuer[kRecordingPipeDiameter + s];
        // A diameter code past the end of the table gives 0 instead of a read beyond it.
        pa.frohrdn[s][n][k] = diameter < std::size(st.idn) ? float(st.idn[diameter]) : 0.0f;
        if (fromDevice && h.ucsteuer[kRecordingPipeMaterial + s] == 8) pa.frohrdn[s][n][k] = 3333.0f;
    }
    pa.uiberechpkte = h.uiberechpkte;
    pa.fabtastfrequenz = h.fabtastfrequenz;
    pa.frechfreq = h.fabtastfrequenz;
    pa.ffreqinc = h.ffreqinc;
    pa.fzeitinc = h.fzeitinc;
    pa.fgeslaufzeit = h.fgeslaufzeit;
    pa.imittelungen = h.imittelungen;
    for (int i = 0; i < 3; ++i) {
        pa.irohrabschnitt[i] = n + 1;
        pa.fleckkuenst[i] = 10.0f;
    }
    // The length comes from the destination, so both arrays must keep the same shape and element
    // type.
    std::memcpy(pa.flaenge, h.flaenge, sizeof pa.flaenge);
    std::memcpy(pa.fvschall, h.fvschall, sizeof pa.fvschall);
    uibereseg(pa);
    arrayloe(st);
    arrayspei(st, pa);

    // uiberechd2 is read only after uibereseg has run on the new point count.
    const std::size_t bins = pa.uiberechd2 + 1;
    const uint8_t* spectra = data + kRecordingHeaderBytes;
    // The order of the targets is the order of the spectra in the file. Each vector must already
    // hold bins elements, as the loop assigns by index and does not grow them.
    std::vector<float>* targets[] = {&st.fspec12real, &st.fspec12imag, &st.fspec1, &st.fspec2};
    for (int a = 0; a < 4; ++a)
        for (std::size_t i = 0; i < bins; ++i) (*targets[a])[i] = floDSPtoPC(spectra + (a * bins + i) * 4);
    pa.ucsteuer[steuer::kSaveState] = steuer::kLoaded;
    st.palaS.ucsteuer[steuer::kSaveState] = steuer::kLoaded;
    return true;
}

int32_t filefromDisktoPC(MeasurementState& st, uint8_t ucart, const std::filesystem::path& source,
                         const std::filesystem::path& dest) {
    {
        // Opening for both reading and writing without truncation neither creates a missing file
        // nor alters an existing one. The block closes it again before the source is read.
        std::fstream probe(dest, std::ios::in | std::ios::out | std::ios::binary);
        if (!probe) return -2;
    }
    // For other values of ucart the destination check is all that happens.
    if (ucart != 1) return 0;
    InputFile in(source);
    if (!in.isOpen()) return -1;
    std::vector<uint8_t> data(kRecordingBufferBytes);
    const std::size_t got = in.read(data.data(), data.size());
    // Passing got rather than the buffer size lets a truncated file fail the size check.
    return takeOverRecording(st, data.data(), got, false) ? 0 : -1;
}

}  // namespace lc
