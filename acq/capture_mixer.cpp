// SPDX-License-Identifier: GPL-3.0-or-later
#include "acq/capture_mixer.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace lc {
namespace {

// Finds a card's capture volume and sets it in dB. open attaches an ALSA mixer to the card, picks
// an element through captureControl and caches its range and whether its channels are tied; set
// relies on those cached values. The object owns the mixer handle, and the element pointer is
// valid only while that handle is open.
bool hasDbScale(snd_mixer_elem_t* elem) {
    long low = 0, high = 0;
    return snd_mixer_selem_has_capture_volume(elem) && snd_mixer_selem_get_capture_dB_range(elem, &low, &high) == 0 &&
           high > low;
}

snd_mixer_elem_t* captureControl(snd_mixer_t* mixer) {
    // Names form the outer loop, so a Capture element late in the list still wins over an early
    // Mic.
    for (const char* name : {"Capture", "Mic", "Line"})
        for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e; e = snd_mixer_elem_next(e))
            if (snd_mixer_selem_is_active(e) && std::string(snd_mixer_selem_get_name(e)) == name && hasDbScale(e))
                return e;
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e; e = snd_mixer_elem_next(e))
        if (snd_mixer_selem_is_active(e) && hasDbScale(e)) return e;
    return nullptr;
}

}  // namespace

CaptureMixer::~CaptureMixer() {
    if (mixer_) snd_mixer_close(mixer_);
}

std::unique_ptr<CaptureMixer> CaptureMixer::open(int card) {
    if (card < 0) return nullptr;
    std::unique_ptr<CaptureMixer> m(new CaptureMixer);
    const std::string device = "hw:" + std::to_string(card);
    if (snd_mixer_open(&m->mixer_, 0) < 0) {
        // Keeps the destructor from closing a handle that was never opened; the later failure
        // returns do rely on it to close the mixer.
        m->mixer_ = nullptr;
        return nullptr;
    }
    if (snd_mixer_attach(m->mixer_, device.c_str()) < 0 || snd_mixer_selem_register(m->mixer_, nullptr, nullptr) < 0 ||
        snd_mixer_load(m->mixer_) < 0)
        return nullptr;
    m->elem_ = captureControl(m->mixer_);
    if (!m->elem_) return nullptr;
    long low = 0, high = 0;
    snd_mixer_selem_get_capture_dB_range(m->elem_, &low, &high);
    // ALSA counts in hundredths of a dB: 1200 is 12 dB.
    m->lowDb_ = low / 100.0;
    m->highDb_ = high / 100.0;
    m->joined_ = snd_mixer_selem_is_capture_mono(m->elem_) || snd_mixer_selem_has_capture_volume_joined(m->elem_);
    if (snd_mixer_selem_has_capture_switch(m->elem_)) snd_mixer_selem_set_capture_switch_all(m->elem_, 1);
    return m;
}

double CaptureMixer::set(int channel, double db) {
    const long centi = std::lround(std::clamp(db, lowDb_, highDb_) * 100.0);
    const snd_mixer_selem_channel_id_t id = channel == 0 ? SND_MIXER_SCHN_FRONT_LEFT : SND_MIXER_SCHN_FRONT_RIGHT;
    // Rounded down, so the card never amplifies more than asked.
    if (joined_)
        snd_mixer_selem_set_capture_dB_all(elem_, centi, -1);
    else
        snd_mixer_selem_set_capture_dB(elem_, id, centi, -1);
    // Preset to the request, so that a failed read-back returns the clamped value asked for.
    long actual = centi;
    snd_mixer_selem_get_capture_dB(elem_, joined_ ? SND_MIXER_SCHN_MONO : id, &actual);
    return actual / 100.0;
}

}  // namespace lc
