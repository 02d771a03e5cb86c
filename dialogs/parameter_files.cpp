#include "dialogs/parameter_files.h"

#include <cstring>
#include <string>

#include "files/input_file.h"
#include "platform/atomic_file.h"

namespace lc {
namespace {

constexpr std::size_t kOptionBytes = sizeof(TParameterStruct::ucsteuer);
static_assert(kOptionBytes + sizeof(float) == kParameterFileBytes);

int readParameterSet(ProgramState& st, const std::filesystem::path& cname, TParameterStruct& pa) {
    InputFile file(cname);
    if (!file.isOpen()) return kParaCannotOpen;
    unsigned char image[kParameterFileBytes];
    if (!file.readExactly(image, sizeof image)) return kParaTooShort;
    for (int index : kParameterSetBytes) pa.ucsteuer[index] = image[index];
    std::memcpy(&st.freqmanuell, image + kOptionBytes, sizeof(float));
    return kParaOk;
}

int writeParameterSet(const ProgramState& st, const std::filesystem::path& cname, const TParameterStruct& pa) {
    std::string image(kParameterFileBytes, '\0');
    std::memcpy(image.data(), pa.ucsteuer, kOptionBytes);
    std::memcpy(image.data() + kOptionBytes, &st.freqmanuell, sizeof(float));
    return writeFileAtomically(cname, image) ? kParaOk : kParaWriteFailed;
}

void writeMissingSet(ProgramState& st, bool individual) {
    const auto path = parameterFilePath(st, individual);
    std::error_code ec;
    if (std::filesystem::exists(path, ec) || ec) return;
    TParameterStruct pa = st.parameterStruct;
    pa.ucsteuer[17] = individual ? 1 : 0;
    writeParameterSet(st, path, pa);
}

}  // namespace

int ladspeichpara(ProgramState& st, uint8_t uclasp, const std::filesystem::path& cname, TParameterStruct& pa) {
    return uclasp == 0 ? readParameterSet(st, cname, pa) : writeParameterSet(st, cname, pa);
}

std::filesystem::path parameterFilePath(const ProgramState& st, bool individual) {
    return std::filesystem::path(st.verzeichnis) / (individual ? kIndividualParameterFile : kStandardParameterFile);
}

int loadStartParameterSets(ProgramState& st) {
    writeMissingSet(st, false);
    writeMissingSet(st, true);
    return ladspeichpara(st, 0, parameterFilePath(st, true), st.parameterStruct);
}

}  // namespace lc
