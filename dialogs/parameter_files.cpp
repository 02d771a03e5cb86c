// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/parameter_files.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/input_file.h"
#include "platform/atomic_file.h"

namespace lc {
namespace {

// Turns the option bytes and freqmanuell into a fixed image of 54 bytes and back. Reading checks
// the whole image before it changes the caller's data, and writing replaces the file in one step.
// At start-up missing files are created first, so that the read of the individual set that follows
// finds one.
constexpr std::size_t kOptionBytes = sizeof(TParameterStruct::ucsteuer);
static_assert(kOptionBytes + sizeof(float) == kParameterFileBytes);

// Highest code of each option byte a set carries, in the order of
// kParameterSetBytes: gain mode, correlation kind, disturbance suppression,
// combination, sampling, set, window, filtering, assistant, display.
constexpr uint8_t kHighestCode[] = {2, 2, 2, 1, 1, 1, 1, 1, 2, 1};
// The two arrays are matched by position. This checks only their lengths, so a new entry must go
// to the same place in both.
static_assert(std::size(kHighestCode) == std::size(kParameterSetBytes));

// The codes are unsigned, so an upper limit is enough: with a limit of 2, codes 0 to 2 pass and 3
// is refused. The frequency only has to be finite; its range is not checked here.
bool plausible(const unsigned char* image, float freq) {
    for (std::size_t i = 0; i < std::size(kParameterSetBytes); ++i)
        if (image[kParameterSetBytes[i]] > kHighestCode[i]) return false;
    return std::isfinite(freq);
}

int readParameterSet(AnalysisScalars& st, const std::filesystem::path& cname, TParameterStruct& pa) {
    InputFile file(cname);
    if (!file.isOpen()) return kParaCannotOpen;
    unsigned char image[kParameterFileBytes];
    if (!file.readExactly(image, sizeof image)) return kParaTooShort;
    float freq;
    // The float starts at byte 50, which need not be aligned for it, so it is copied instead of
    // read through a cast pointer.
    std::memcpy(&freq, image + kOptionBytes, sizeof freq);
    if (!plausible(image, freq)) return kParaDamaged;
    for (int index : kParameterSetBytes) pa.ucsteuer[index] = image[index];
    st.freqmanuell = freq;
    return kParaOk;
}

int writeParameterSet(const AnalysisScalars& st, const std::filesystem::path& cname, const TParameterStruct& pa) {
    std::string image(kParameterFileBytes, '\0');
    // All 50 option bytes are written, although a read takes only those in kParameterSetBytes
    // back.
    std::memcpy(image.data(), pa.ucsteuer, kOptionBytes);
    std::memcpy(image.data() + kOptionBytes, &st.freqmanuell, sizeof(float));
    return writeFileAtomically(cname, image) ? kParaOk : kParaWriteFailed;
}

void writeMissingSet(const DspState& st, const ProgramFiles& files, bool individual) {
    const auto path = parameterFilePath(files, individual);
    std::error_code ec;
    // An existing file is left alone, and so is one whose existence cannot be determined.
    if (std::filesystem::exists(path, ec) || ec) return;
    // The set byte is changed in a copy, so creating a file does not alter the running parameters.
    TParameterStruct pa = st.parameterStruct;
    pa.ucsteuer[steuer::kParameterSet] = individual ? 1 : 0;
    writeParameterSet(st, path, pa);
}

}  // namespace

int ladspeichpara(AnalysisScalars& st, uint8_t uclasp, const std::filesystem::path& cname, TParameterStruct& pa) {
    return uclasp == 0 ? readParameterSet(st, cname, pa) : writeParameterSet(st, cname, pa);
}

std::filesystem::path parameterFilePath(const ProgramFiles& st, bool individual) {
    return std::filesystem::path(st.verzeichnis) / (individual ? kIndividualParameterFile : kStandardParameterFile);
}

int loadStartParameterSets(DspState& st, const ProgramFiles& files) {
    writeMissingSet(st, files, false);
    writeMissingSet(st, files, true);
    return ladspeichpara(st, 0, parameterFilePath(files, true), st.parameterStruct);
}

}  // namespace lc
