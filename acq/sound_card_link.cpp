#include "acq/sound_card_link.h"

#include "acq/board_models.h"
#include "acq/sound_card.h"

namespace lc {

bool useSoundCard(MeasurementState& st, TParameterStruct& pa, const std::string& name, unsigned fixedRate) {
    st.cb = {};
    st.hLibPCMDAS.reset();
    st.soundCardFailure = {};
    pa.ucsteuer[steuer::kBoardModel] = 0;
    st.soundCard = SoundCard::open(name, fixedRate, st.soundCardFailure);
    pa.ucsteuer[steuer::kBoardStatus] = st.soundCard ? kBoardReady : kBoardTestFailed;
    return st.soundCard != nullptr;
}

SoundCardFailure takeSoundCardFailure(MeasurementState& st) {
    if (!st.soundCard) return {};
    SoundCardFailure failure = st.soundCard->failure();
    st.soundCard->clearFailure();
    if (failure.lasting()) {
        st.soundCard.reset();
        st.soundCardFailure = failure;
        st.parameterStruct.ucsteuer[steuer::kBoardStatus] = kBoardTestFailed;
        st.palaS.ucsteuer[steuer::kBoardStatus] = kBoardTestFailed;
    }
    return failure;
}

std::string soundCardName(const MeasurementState& st) { return st.soundCard ? st.soundCard->name() : std::string(); }

}  // namespace lc
