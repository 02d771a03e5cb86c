// SPDX-License-Identifier: GPL-3.0-or-later
// The sound card in the window: the choice of the input, the caption that
// names the card, and the messages when it fails.
#include "acq/board_detection.h"
#include "acq/sound_card_link.h"
#include "acq/sound_card_list.h"
#include "app/gui/commands.h"
#include "app/gui/main_window.h"
#include "dialogs/gui/input_dialog.h"
#include "platform/daq_settings.h"
#include "records/text_ids.h"

namespace lc {

// Ties the sound card to the window: the choice of input, listening to the two channels, and the
// messages when a card fails. During a run keepRunBlock() passes blocks to an active listener and
// also stores them; listen() plays that store first, and later blocks follow live. Failures come
// from two sources, the listener and the measuring input, and reportSoundCardFailure() asks both
// and shows what soundCardMessage() composes. A changed input is saved before the old one is shut
// down and detection runs again.
int32_t soundCardFailureText(SoundCardError error) {
    switch (error) {
        case SoundCardError::kOneChannel: return text::kSoundCardOneChannel;
        case SoundCardError::kRefused: return text::kSoundCardRefused;
        case SoundCardError::kOverrun: return text::kSoundCardOverrun;
        case SoundCardError::kCardGone: return text::kSoundCardGone;
        case SoundCardError::kStopped: return text::kSoundCardStopped;
        case SoundCardError::kWriteFailed: return text::kSoundCardNotPlaying;
        case SoundCardError::kNone:
        case SoundCardError::kNoCard: break;
    }
    // Reached by kNone and kNoCard, which leave the switch without a text of their own.
    return text::kSoundCardMissing;
}

gui::MessageRequest soundCardMessage(const gui::TextSource& t, const SoundCardFailure& failure, bool endedRun) {
    gui::MessageRequest r;
    r.icon = gui::MsgIcon::Exclamation;
    r.caption = t.line(text::kCaptionDeviceTest);
    // The card's name and the program's own words: ALSA's reasons are English.
    r.text = t.text(text::kSoundCard) + (failure.card.empty() ? "" : " " + failure.card) + "\n\n" +
             t.text(soundCardFailureText(failure.error)) + "\n\n";
    // A write failure concerns playback, so it gets neither this line nor the one about simulated
    // measurements, even when reported after a run.
    if (endedRun && failure.error != SoundCardError::kWriteFailed) r.text += t.text(text::kRunEndedByCard) + "\n\n";
    // Without the card the blocks are simulated again, as without a board.
    if (failure.lasting() && failure.error != SoundCardError::kWriteFailed)
        r.text += t.text(text::kSimulatedMeasurementsPossible);
    return r;
}

std::string TKWWindow::inputCaption() const {
    const std::string name = soundCardName(st_);
    return name.empty() ? std::string() : texts().line(text::kSoundCard) + " " + name;
}

void TKWWindow::reportSoundCardFailure(bool afterRun) {
    // Handled apart from the input's failure below, so one call can show two messages. Listening
    // is stopped and its menu tick moved to "off" before the message appears.
    if (const SoundCardFailure heard = listener_.takeFailure()) {
        listener_.stop();
        checkListening(CM_ABHOERENAUS);
        messages_.show(soundCardMessage(texts(), heard));
    }
    const SoundCardFailure failure = takeSoundCardFailure(st_, st_.parameterStruct, st_.palaS);
    if (!failure) return;
    messages_.show(soundCardMessage(texts(), failure, afterRun));
    if (failure.lasting()) emit languageChanged();  // the caption loses the card
}

namespace {

// A minute of the last run is kept for listening.
constexpr double kHeardSeconds = 60.0;

}  // namespace

void TKWWindow::keepRunBlock(const TParameterStruct& pa) {
    // The count is limited by the first channel's buffer alone; the second is read with the same
    // count and must be at least as long.
    const std::size_t count = std::min<std::size_t>(pa.uieinlese, st_.ikanal1.size());
    if (listener_.active()) listener_.feed(st_.ikanal1.data(), st_.ikanal2.data(), count);
    // Comes after the live feed, so listening goes on once the store is full. At 48000 Hz the
    // limit is 2,880,000 samples per channel; a block that would pass it is left out whole, not
    // cut.
    if (double(runHeard1_.size() + count) > kHeardSeconds * runRate_) return;
    runHeard1_.insert(runHeard1_.end(), st_.ikanal1.begin(), st_.ikanal1.begin() + std::ptrdiff_t(count));
    runHeard2_.insert(runHeard2_.end(), st_.ikanal2.begin(), st_.ikanal2.begin() + std::ptrdiff_t(count));
}

void TKWWindow::checkListening(int mode) {
    // Ticks the entry equal to mode and clears the other three, so the four act as one exclusive
    // choice.
    for (int id : {CM_ABHOEREN1, CM_ABHOEREN2, CM_ABHOERENBEIDE, CM_ABHOERENAUS}) setCheck(id, id == mode);
}

void TKWWindow::listen(int channel) {
    listenedChannel_ = channel;
    checkListening(channel == 1 ? CM_ABHOEREN1 : channel == 2 ? CM_ABHOEREN2 : CM_ABHOERENBEIDE);
    const std::string card = soundCardName(st_);
    // Without a card in use as input, playback goes to the card named in the settings.
    const std::string output = card.empty() ? readDaqSettings().soundCard : card;
    // True whenever blocks are stored, also in the middle of a run. They must be played at
    // runRate_, the rate noted when the run started, since the parameters' rate may have been
    // edited since.
    const bool afterRun = !runHeard1_.empty();
    listener_.start(output, afterRun ? runRate_ : double(st_.parameterStruct.frechfreq), channel);
    if (afterRun) {
        // One length serves both channels because keepRunBlock() appends equally to each.
        listener_.feed(runHeard1_.data(), runHeard2_.data(), runHeard1_.size());
        // Heard once; then the live blocks follow.
        runHeard1_.clear();
        runHeard2_.clear();
    }
}

void TKWWindow::CMAbhoerenAus() {
    listener_.stop();
    checkListening(CM_ABHOERENAUS);
}

void TKWWindow::CMMesseinrichtung() {
    modally([&] {
        const DaqSettings daq = readDaqSettings();
        InputChoice choice;
        choice.soundCard = daq.soundCardInput;
        choice.cardName = daq.soundCard;
        choice.cardRate = daq.soundCardRate;
        for (const SoundCardEntry& e : captureDevices()) choice.offered.push_back(e.name);
        TKWInputDlg dialog(choice, texts(), this);
        if (modal_.run(dialog) != QDialog::Accepted) return;
        std::string error;
        // A failed save returns before the shutdown below, so the input in use stays as it was.
        if (!writeInputChoice(choice.soundCard, choice.cardName, choice.cardRate, &error)) {
            gui::MessageRequest r;
            r.icon = gui::MsgIcon::Exclamation;
            r.caption = texts().line(text::kCaptionDeviceTest);
            r.text = texts().text(text::kInputNotSaved) + "\n\n" + error;
            messages_.show(r);
            return;
        }
        // The new input is found and started as at the start of the program.
        boardShutDown(st_, st_.parameterStruct);
        // Must follow the shutdown, which still needs the old input's state. The status and model
        // are then copied to palaS so that both parameter records name the same input.
        CheckInputChannel();
        st_.palaS.ucsteuer[steuer::kBoardStatus] = st_.parameterStruct.ucsteuer[steuer::kBoardStatus];
        st_.palaS.ucsteuer[steuer::kBoardModel] = st_.parameterStruct.ucsteuer[steuer::kBoardModel];
        emit languageChanged();
    });
}

}  // namespace lc
