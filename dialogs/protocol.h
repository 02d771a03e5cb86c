// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol dialog's data: which edit control holds which text of the
// protocol record with its length limit, the read-only date and file texts,
// and what OK writes into the record.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "records/program_files.h"
#include "records/records.h"
#include "view/texts.h"

namespace lc {

struct ProtocolField {
    int control;         // edit control
    std::size_t offset;  // of the text in TMessprotokollStruct
    std::size_t size;    // bytes of the field, its terminating zero included
    int maxChars() const { return int(size) - 1; }
};

// Every edit of the dialog with its field, in the order of the dialog.
std::span<const ProtocolField> protocolFields();

// Control ids of the dialog; a label's id is also the id of its text.
namespace protocol_ids {
enum Control : int {
    kPlace = 3001,
    kDate = 3002,  // read-only
    kName = 3003,
    kContractor1 = 3004,  // three lines each
    kContractor2 = 3005,
    kContractor3 = 3006,
    kClient1 = 3009,
    kClient2 = 3010,
    kClient3 = 3011,
    kSketchNumber = 3014,
    kComment = 3017,
    kChannel1Place = 3018,  // two fields per channel
    kChannel1Note = 3019,
    kChannel2Place = 3020,
    kChannel2Note = 3021,
    kFile = 3022,  // read-only
    kDateLabel = 3007,
    kClientLabel = 3008,
    kContractorLabel = 3012,
    kChannel1Label = 3013,
    kChannel2Label = 3015,
    kFileLabel = 3016,
    kNameLabel = 3023,
    kCommentLabel = 3024,
    kSketchNumberLabel = 3025,
    kPlaceLabel = 3026,
};
}  // namespace protocol_ids

// The text of a field as stored (up to its terminating zero).
std::string protocolText(const TMessprotokollStruct& p, const ProtocolField& f);

// Four blanks and the date of the measurement ("    7. 3. 2005").
std::string protocolDateText(const date& messdatum);
// The file shown: for a new run not yet saved four blanks and text 1215
// "Aktuelle Messung", else two blanks and the file name without its folder,
// cut to 31 characters and "...." when longer than 34.
std::string protocolFileText(const ProgramFiles& files, const ProgramTexts& texts, const TParameterStruct& pa);

// OK: each text cut to its field (whole characters only) into the record;
// an empty place becomes text::kPlace "Ort".
void storeProtocol(const ProgramTexts& language, const TParameterStruct& pa, TMessprotokollStruct& p,
                   std::span<const std::string> texts);

}  // namespace lc
