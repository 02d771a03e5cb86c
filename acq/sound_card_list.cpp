// SPDX-License-Identifier: GPL-3.0-or-later
#include "acq/sound_card_list.h"

#include "acq/alsa_pcm.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <cstdlib>

namespace lc {
namespace {

// Lists the capture devices by walking ALSA's null-terminated hint array and copying the texts of
// each entry. ALSA allocates every hint text for the caller, so it is freed here once copied; an
// absent hint becomes an empty string.
std::string hint(const void* h, const char* id) {
    char* text = snd_device_name_get_hint(h, id);
    if (!text) return {};
    std::string value(text);
    std::free(text);
    return value;
}

// A PCM without a direction hint may still be one that only plays (an asym
// or dmix one): it is offered when it opens for capture, or is only busy.
bool opensForCapture(const std::string& name) {
    quietAlsa();
    snd_pcm_t* pcm = nullptr;
    const int e = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    if (e == 0) snd_pcm_close(pcm);
    return e == 0 || e == -EBUSY;
}

}  // namespace

std::vector<SoundCardEntry> captureDevices() {
    std::vector<SoundCardEntry> devices;
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints) return devices;
    for (void** h = hints; *h; ++h) {
        const std::string direction = hint(*h, "IOID");
        if (!direction.empty() && direction != "Input") continue;  // output only
        SoundCardEntry entry{hint(*h, "NAME"), hint(*h, "DESC")};
        if (entry.name.empty() || (direction.empty() && !opensForCapture(entry.name))) continue;
        for (char& c : entry.description)
            if (c == '\n') c = ' ';
        devices.push_back(std::move(entry));
    }
    snd_device_name_free_hint(hints);
    return devices;
}

}  // namespace lc
