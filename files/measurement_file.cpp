#include "files/measurement_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "dialogs/measurement_setup.h"
#include "files/input_file.h"
#include "files/measurement_check.h"
#include "files/measurement_layout.h"
#include "platform/atomic_file.h"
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

int readMeasurement(MeasurementState& st, const std::filesystem::path& cname) {
    InputFile file(cname);
    if (!file.isOpen()) return kMessCannotOpen;
    auto header = std::make_unique<MessFileHeader>();
    if (!file.readExactly(header.get(), sizeof(MessFileHeader))) return kMessTruncated;
    if (int check = checkHeader(*header); check != kMessOk) return check;

    const std::size_t m = storedSpectrumLength(header->palaS);
    std::vector<float> spectra(kStoredSpectrumCount * m);
    if (!file.readExactly(spectra.data(), spectra.size() * sizeof(float))) return kMessTruncated;

    // Everything is here and plausible: from now on nothing can fail.
    const uint8_t boardStatus = st.parameterStruct.ucsteuer[steuer::kBoardStatus];
    st.messdatum = header->messdatum;
    st.zeitstart = header->zeitstart;
    st.zeitstop = header->zeitstop;
    st.speichdatum = header->speichdatum;
    st.zeitspeich = header->zeitspeich;
    st.parameterStruct = header->parameterStruct;
    st.palaS = header->palaS;
    st.ergebnisStruct = header->ergebnisStruct;
    st.erlaS = header->erlaS;
    st.MessprotokollStruct = header->MessprotokollStruct;
    layoutStartCurves(st);
    auto curves = storedCurves(st);
    for (int i = 0; i < kStoredCurveCount; ++i) takeCurveViewState(*curves[i], header->kurven[i]);
    for (int i = 0; i < kNoiseCurves; ++i) resetNoiseCurve(*curves[i]);
    st.parameterStruct.ucsteuer[steuer::kBoardStatus] = boardStatus;
    st.palaS.ucsteuer[steuer::kBoardStatus] = boardStatus;

    arrayloe(st);
    arrayspei(st, st.palaS);
    auto buffers = storedSpectra(st);
    for (int s = 0; s < kStoredSpectrumCount; ++s)
        std::copy_n(spectra.begin() + s * m, m, buffers[s]->begin());

    if (runDiffers(st.parameterStruct, st.palaS)) {
        keepRunSampling(st.parameterStruct, st.palaS);
        st.palaS = st.parameterStruct;
    }
    for (auto* power : {&st.fspec1, &st.fspec2})
        for (std::size_t i = 0; i < m; ++i) (*power)[i] = std::max((*power)[i], kSpectrumFloor);
    markLoaded(st.parameterStruct, boardStatus);
    markLoaded(st.palaS, boardStatus);
    // No later evaluation or drawing may index past the stored spectra.
    const auto lastBin = static_cast<int32_t>(st.palaS.uiberechpkte / 2);
    limitViewState(st.parameterStruct, lastBin);
    limitViewState(st.palaS, lastBin);
    for (int i = kNoiseCurves; i < kStoredCurveCount; ++i) limitViewState(*curves[i], lastBin);
    return kMessOk;
}

int writeMeasurement(MeasurementState& st, const std::filesystem::path& cname) {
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

    std::string bytes(kMessHeaderBytes + kStoredSpectrumCount * m * sizeof(float), '\0');
    std::memcpy(bytes.data(), header.get(), kMessHeaderBytes);
    char* out = bytes.data() + kMessHeaderBytes;
    for (const auto* buffer : buffers) {
        std::memcpy(out, buffer->data(), m * sizeof(float));
        out += m * sizeof(float);
    }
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
        return fileReadable(cname) ? kMessOk : kMessCannotOpen;
    }
    struct stat info{};
    if (::stat(cname.c_str(), &info) == 0) return kMessOk;
    int fd = ::open(cname.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno == EEXIST ? kMessOk : kMessCannotOpen;
    ::close(fd);
    return kMessOk;
}

int ladspeichmesserg(MeasurementState& st, uint8_t uclasp, const std::filesystem::path& cname) {
    return uclasp == 0 ? readMeasurement(st, cname) : writeMeasurement(st, cname);
}

}  // namespace lc
