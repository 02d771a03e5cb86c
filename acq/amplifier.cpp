#include "acq/amplifier.h"

#include <span>

#include "acq/board_models.h"

namespace lc {
namespace {

constexpr int32_t kSelectYellowBit = 0;
constexpr int32_t kSelectGreenBit = 1;
constexpr int32_t kDataBit = 2;
constexpr int32_t kClockBit = 3;
constexpr int32_t kPowerPort = 10;
constexpr int32_t kPowerBit = 7;

// The ports each model configures for output before switching the amplifier.
std::span<const int32_t> outputPorts(int model) {
    static constexpr int32_t kPort1[] = {1};
    static constexpr int32_t kPort10[] = {10};
    static constexpr int32_t kPorts10And11[] = {10, 11};
    switch (model) {
        case 1: return kPort1;
        case 3: return kPorts10And11;
        default: return kPort10;
    }
}

const BoardModel* readyModel(const ProgramState& st) {
    const TParameterStruct& pa = st.parameterStruct;
    if (pa.ucsteuer[steuer::kBoardStatus] != kBoardReady || !st.cb.pcbDConfigPort || !st.cb.pcbDBitOut) return nullptr;
    return boardModel(pa.ucsteuer[steuer::kBoardModel]);
}

void switchAmplifier(ProgramState& st, bool on) {
    const BoardModel* model = readyModel(st);
    if (!model) return;
    const int code = st.parameterStruct.ucsteuer[steuer::kBoardModel];
    for (int32_t port : outputPorts(code)) st.cb.pcbDConfigPort(0, port, kCbDigitalOut);
    // The PMD-1208FS switches the amplifier on with a 0.
    const bool high = (code == 4) ? !on : on;
    st.cb.pcbDBitOut(0, kPowerPort, kPowerBit, high ? 1 : 0);
}

}  // namespace

void verst(ProgramState& st, const TParameterStruct& pa, uint8_t uckan, uint8_t ucver0, uint8_t ucver1) {
    const BoardModel* model = boardModel(pa.ucsteuer[steuer::kBoardModel]);
    if (!model || !st.cb.pcbDBitOut) return;
    const int32_t port = model->gainPort;
    auto out = [&](int32_t bit, uint16_t value) { st.cb.pcbDBitOut(0, port, bit, value); };
    auto clockIn = [&](uint16_t value) {
        out(kDataBit, value);
        out(kClockBit, 1);
        out(kClockBit, 0);
    };

    out(kClockBit, 0);
    const bool yellow = uckan == 1;
    out(kSelectYellowBit, yellow ? 1 : 0);
    out(kSelectGreenBit, yellow ? 0 : 1);
    clockIn(0);
    const uint16_t word = uint16_t(ucver1 * 256 + ucver0);
    for (int bit = 15; bit >= 0; --bit) clockIn((word >> bit) & 1);
    out(kSelectYellowBit, 0);
    out(kSelectGreenBit, 0);
}

void ein(ProgramState& st) { switchAmplifier(st, true); }
void aus(ProgramState& st) { switchAmplifier(st, false); }

}  // namespace lc
