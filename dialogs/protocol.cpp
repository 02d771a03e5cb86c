// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/protocol.h"

#include <cstring>

#include "records/text_ids.h"
#include "view/format.h"
#include "view/language_vocabulary.h"
#include "view/texts.h"

namespace lc {
namespace {

using namespace protocol_ids;

// Offset and size come from the same member, so the length limit follows the record when a field's
// size changes.
#define LC_FIELD(control, member) \
    ProtocolField { control, offsetof(TMessprotokollStruct, member), sizeof(TMessprotokollStruct::member) }

// storeProtocol pairs texts with these entries by index, so whoever collects the texts must keep
// this order.
const ProtocolField kFields[] = {
    LC_FIELD(kContractor1, cne1),   LC_FIELD(kContractor2, cne2),   LC_FIELD(kContractor3, cne3),
    LC_FIELD(kClient1, cge1),       LC_FIELD(kClient2, cge2),       LC_FIELD(kClient3, cge3),
    LC_FIELD(kPlace, csta),         LC_FIELD(kChannel1Place, cmp1), LC_FIELD(kChannel1Note, cmp2),
    LC_FIELD(kChannel2Place, cmp3), LC_FIELD(kChannel2Note, cmp4),  LC_FIELD(kName, cnam),
    LC_FIELD(kSketchNumber, cski),  LC_FIELD(kComment, cbem),
};

#undef LC_FIELD

// The two leading blanks count: a 32-character name gives 34 and is shown whole, a 33-character
// one keeps its first 29 characters plus "....".
constexpr std::size_t kFileTextMax = 34, kFileTextCut = 31;

// The first `n` characters of a UTF-8 text.
std::string firstChars(const std::string& s, std::size_t n) {
    std::size_t bytes = 0;
    for (std::size_t chars = 0; bytes < s.size() && chars < n; ++chars) {
        // Takes the lead byte, then its continuation bytes (10xxxxxx), so no character is split:
        // two characters of "für" are three bytes.
        ++bytes;
        while (bytes < s.size() && (static_cast<unsigned char>(s[bytes]) & 0xC0) == 0x80) ++bytes;
    }
    return s.substr(0, bytes);
}

}  // namespace

std::span<const ProtocolField> protocolFields() { return kFields; }

std::string protocolText(const TMessprotokollStruct& p, const ProtocolField& f) {
    const char* begin = reinterpret_cast<const char*>(&p) + f.offset;
    // The length is bounded by the field, so a text that fills it without a terminating zero is
    // not read past its end.
    return std::string(begin, strnlen(begin, f.size));
}

std::string protocolDateText(const date& messdatum) { return "    " + datumtoasci(messdatum); }

std::string protocolFileText(const ProgramFiles& files, const ProgramTexts& texts, const TParameterStruct& pa) {
    if (pa.ucsteuer[steuer::kSaveState] == steuer::kUnsaved)
        return "    " + textOf(texts, pa, text::kCurrentMeasurement, 250);
    const std::string& path = files.FileName;
    // Both separators are accepted, whichever system's style the path has.
    const std::size_t slash = path.find_last_of("/\\");
    std::string shown = "  " + (slash == std::string::npos ? path : path.substr(slash + 1));
    if (utf8Length(shown) > kFileTextMax) shown = firstChars(shown, kFileTextCut) + "....";
    return shown;
}

void storeProtocol(const ProgramTexts& language, const TParameterStruct& pa, TMessprotokollStruct& p,
                   std::span<const std::string> texts) {
    // With fewer texts than fields, the remaining fields keep their stored content.
    for (std::size_t i = 0; i < std::size(kFields) && i < texts.size(); ++i) {
        const ProtocolField& f = kFields[i];
        // This limit counts characters, the one before the copy counts bytes: ten umlauts pass a
        // ten-character limit but need twenty bytes, so fewer may be stored.
        std::string value = firstChars(texts[i], std::size_t(f.maxChars()));
        if (f.control == protocol_ids::kPlace && value.empty())
            value = textOf(language, pa, text::kPlace, int32_t(f.size));
        char* field = reinterpret_cast<char*>(&p) + f.offset;
        // Clearing the whole field removes the rest of a longer old text and leaves the
        // terminating zero, since at most size - 1 bytes follow.
        std::memset(field, 0, f.size);
        const std::string_view fits = utf8Prefix(value, f.size - 1);
        std::memcpy(field, fits.data(), fits.size());
    }
}

}  // namespace lc
