// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/measurement_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "records/steuer.h"
#include "acq/measurement_setup.h"
#include "platform/input_file.h"
#include "files/measurement_check.h"
#include "files/measurement_layout.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "view/curve_layout.h"

namespace lc {
namespace {

constexpr float kSpectrumFloor = 1.0e-15f;

// The stored curves in file order.
std::array<TKurvenStruct*, kStoredCurveCount> storedCurves(MeasurementState& st) {
    return {&st.KgelbS, &st.KgruenS, &st.KkkfS, &st.KtopS, &st.Kspec1S, &st.Kspec2S, &st.KkreuzS, &st.KkohaeS};
}
constexpr int kNoiseCurves = 2;  // KgelbS and KgruenS come first

std::array<std::vector<float>*, kStoredSpectrumCount> storedSpectra(MeasurementState& st) {
    return {&st.fspec1, &st.fspec2, &st.fspec12real, &st.fspec12imag};
}

bool endsInCor(const std::string& name) {
    if (name.size() < 3) return false;
    const char* tail = name.c_str() + name.size() - 3;
    return std::tolower(static_cast<unsigned char>(tail[0])) == 'c' &&
           std::tolower(static_cast<unsigned char>(tail[1])) == 'o' &&
           std::tolower(static_cast<unsigned char>(tail[2])) == 'r';
}

// When the parameters were changed after the run and before saving, the
// stored parameterStruct may describe another transform length or rate than
// the one the spectra were measured with. Evaluating the spectra with it
// would read past them or give wrong delays, so the loaded measurement keeps
// the sampling set-up and the view state of the run that made the spectra;
// pipe data and options stay as they were saved.
void keepRunSampling(TParameterStruct& current, const TParameterStruct& run) {
    auto* dst = reinterpret_cast<unsigned char*>(&current);
    const auto* src = reinterpret_cast<const unsigned char*>(&run);
    const std::size_t samplingBegin = offsetof(TParameterStruct, fabtastfrequenz);
    const std::size_t samplingEnd = offsetof(TParameterStruct, ucverge1);
    std::memcpy(dst + samplingBegin, src + samplingBegin, samplingEnd - samplingBegin);
    const std::size_t viewBegin = offsetof(TParameterStruct, ianfangkkf);
    const std::size_t viewEnd = offsetof(TParameterStruct, imaxadrkkf);  // ..ifreq, idel
    std::memcpy(dst + viewBegin, src + viewBegin, viewEnd - viewBegin);
}

bool runDiffers(const TParameterStruct& a, const TParameterStruct& b) {
    return a.uiberechpkte != b.uiberechpkte || std::memcmp(&a.frechfreq, &b.frechfreq, sizeof(float)) != 0;
}

int checkHeader(const MessFileHeader& h) {
    if (!transformSetupValid(h.palaS) || !transformSetupValid(h.parameterStruct)) return kMessForeign;
    if (!optionsValid(h.palaS) || !optionsValid(h.parameterStruct)) return kMessForeign;
    for (int i = kNoiseCurves; i < kStoredCurveCount; ++i)
        if (!curveBandsValid(h.kurven[i])) return kMessForeign;
    return kMessOk;
}

// Makes the checked records consistent with the spectra and limits every
// stored index and factor, so no later evaluation or drawing indexes past
// the spectra or overflows.
void normaliseHeader(MessFileHeader& h) {
    if (runDiffers(h.parameterStruct, h.palaS)) {
        keepRunSampling(h.parameterStruct, h.palaS);
        h.palaS = h.parameterStruct;
    }
    const auto lastBin = static_cast<int32_t>(h.palaS.uiberechpkte / 2);
    limitViewState(h.parameterStruct, lastBin);
    limitViewState(h.palaS, lastBin);
    limitThreePointDelays(h.ergebnisStruct, lastBin);
    limitThreePointDelays(h.erlaS, lastBin);
    for (int i = kNoiseCurves; i < kStoredCurveCount; ++i) limitViewState(h.kurven[i], lastBin);
}

void raiseToFloor(StoredMeasurement& m) {
    const std::size_t length = m.spectrumLength();
    for (int power = 0; power < 2; ++power)  // fspec1 and fspec2
        for (std::size_t i = 0; i < length; ++i) {
            float& v = m.spectra[power * length + i];
            v = std::max(v, kSpectrumFloor);
        }
}

// The loaded curve has this program's layout (type bytes, pens, brush,
// rectangle, zero lines, drawn columns) and takes the view state of the file:
// pens and brushes of another program mean nothing here.
void takeCurveViewState(TKurvenStruct& k, const TKurvenStruct& stored) {
    copyCurveViewState(k, stored);
    k.fmaxkurv = stored.fmaxkurv;
    k.fnormfak = stored.fnormfak;
}

// The noise curves always show the whole last block at the fixed scale.
void resetNoiseCurve(TKurvenStruct& k) {
    k.izoom = 1;
    k.istauch = 1;
    k.ianfadr = 0;
    k.iendadr = k.ixend - k.ixanf;
    k.fnormfak = static_cast<float>(k.iynul - 2) / 2048.0f;
}

void markLoaded(TParameterStruct& pa, uint8_t boardStatus) {
    pa.ucsteuer[steuer::kBoardStatus] = boardStatus;
    pa.ucsteuer[steuer::kSaveState] = steuer::kLoaded;
    pa.ucsteuer[steuer::kRunState] = steuer::kRunFromFile;
}

// Decodes what `take(out, size)` hands out in order, from memory or a file
// alike. The spectra are sized from the checked header only, so a damaged
// size field can never ask for a huge buffer.
template <typename Take>
int decode(Take take, StoredMeasurement& out) {
    auto value = std::make_unique<StoredMeasurement>();
    if (!take(&value->header, sizeof(MessFileHeader))) return kMessTruncated;
    if (int check = checkHeader(value->header); check != kMessOk) return check;
    value->spectra.resize(kStoredSpectrumCount * value->spectrumLength());
    if (!take(value->spectra.data(), value->spectra.size() * sizeof(float))) return kMessTruncated;
    normaliseHeader(value->header);
    raiseToFloor(*value);
    out = std::move(*value);
    return kMessOk;
}

int writeMeasurement(MeasurementState& st, const std::filesystem::path& cname);

}  // namespace

std::size_t StoredMeasurement::spectrumLength() const { return storedSpectrumLength(header.palaS); }

int encodeMeasurement(MeasurementState& st, std::string& bytes) {
    const std::size_t m = storedSpectrumLength(st.palaS);
    auto buffers = storedSpectra(st);
    for (const auto* buffer : buffers)
        if (buffer->size() < m) return kMessNoSpectra;

    auto header = std::make_unique<MessFileHeader>();
    header->messdatum = st.messdatum;
    header->zeitstart = st.zeitstart;
    header->zeitstop = st.zeitstop;
    header->speichdatum = st.speichdatum;
    header->zeitspeich = st.zeitspeich;
    header->parameterStruct = st.parameterStruct;
    header->palaS = st.palaS;
    header->ergebnisStruct = st.ergebnisStruct;
    header->erlaS = st.erlaS;
    header->MessprotokollStruct = st.MessprotokollStruct;
    auto curves = storedCurves(st);
    for (int i = 0; i < kStoredCurveCount; ++i) header->kurven[i] = *curves[i];

    bytes.assign(kMessHeaderBytes + kStoredSpectrumCount * m * sizeof(float), '\0');
    std::memcpy(bytes.data(), header.get(), kMessHeaderBytes);
    char* out = bytes.data() + kMessHeaderBytes;
    for (const auto* buffer : buffers) {
        std::memcpy(out, buffer->data(), m * sizeof(float));
        out += m * sizeof(float);
    }
    return kMessOk;
}

int decodeMeasurement(const void* data, std::size_t size, StoredMeasurement& out) {
    const char* next = static_cast<const char*>(data);
    std::size_t left = size;
    return decode(
        [&](void* to, std::size_t n) {
            if (n > left) return false;
            std::memcpy(to, next, n);
            next += n;
            left -= n;
            return true;
        },
        out);
}

int readMeasurementFile(const std::filesystem::path& cname, StoredMeasurement& out) {
    InputFile file(cname);
    if (!file.isOpen()) return kMessCannotOpen;
    return decode([&](void* to, std::size_t n) { return file.readExactly(to, n); }, out);
}

void applyMeasurement(MeasurementState& st, const StoredMeasurement& m) {
    const MessFileHeader& h = m.header;
    const uint8_t boardStatus = st.parameterStruct.ucsteuer[steuer::kBoardStatus];
    st.messdatum = h.messdatum;
    st.zeitstart = h.zeitstart;
    st.zeitstop = h.zeitstop;
    st.speichdatum = h.speichdatum;
    st.zeitspeich = h.zeitspeich;
    st.parameterStruct = h.parameterStruct;
    st.palaS = h.palaS;
    st.ergebnisStruct = h.ergebnisStruct;
    st.erlaS = h.erlaS;
    st.MessprotokollStruct = h.MessprotokollStruct;
    layoutStartCurves(st);
    auto curves = storedCurves(st);
    for (int i = 0; i < kStoredCurveCount; ++i) takeCurveViewState(*curves[i], h.kurven[i]);
    for (int i = 0; i < kNoiseCurves; ++i) resetNoiseCurve(*curves[i]);
    markLoaded(st.parameterStruct, boardStatus);
    markLoaded(st.palaS, boardStatus);

    arrayloe(st);
    arrayspei(st, st.palaS);
    const std::size_t length = m.spectrumLength();
    auto buffers = storedSpectra(st);
    for (int s = 0; s < kStoredSpectrumCount; ++s)
        std::copy_n(m.spectra.begin() + s * length, length, buffers[s]->begin());
}

namespace {

int writeMeasurement(MeasurementState& st, const std::filesystem::path& cname) {
    std::string bytes;
    if (int result = encodeMeasurement(st, bytes); result != kMessOk) return result;
    return writeFileAtomically(cname, bytes) ? kMessOk : kMessWriteFailed;
}

}  // namespace

const char* messFileResultText(int result) {
    switch (result) {
        case kMessOk: return "ok";
        case kMessBadName: return "the file name does not end in \"cor\"";
        case kMessCannotOpen: return "the file cannot be opened";
        case kMessTruncated: return "the file is shorter than a measurement";
        case kMessForeign: return "the file holds no measurement";
        case kMessWriteFailed: return "the file cannot be written";
        case kMessNoSpectra: return "there are no spectra to save";
        default: return "unknown error";
    }
}

int ladspeichname(uint8_t uclasp, const std::filesystem::path& cname) {
    if (uclasp == 0) {
        if (!endsInCor(cname.string())) return kMessBadName;
        return regularFileReadable(cname) ? kMessOk : kMessCannotOpen;
    }
    // The file itself is only ever replaced by the finished temporary.
    return folderTakesFile(cname) ? kMessOk : kMessCannotOpen;
}

int ladspeichmesserg(MeasurementState& st, uint8_t uclasp, const std::filesystem::path& cname) {
    if (uclasp != 0) return writeMeasurement(st, cname);
    StoredMeasurement m;
    if (int result = readMeasurementFile(cname, m); result != kMessOk) return result;
    applyMeasurement(st, m);
    return kMessOk;
}

}  // namespace lc
