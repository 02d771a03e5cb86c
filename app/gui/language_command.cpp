// SPDX-License-Identifier: GPL-3.0-or-later
// The language command: a language file chosen, loaded and kept as cw.lan
// for the next start; the menu, the window's own texts, Qt's texts and the
// help document follow the language.
#include <system_error>

#include "app/gui/main_window.h"
#include "records/steuer.h"
#include "platform/gui/qt_translation.h"
#include "print/help_document.h"
#include "view/language_file.h"
#include "view/language_vocabulary.h"

namespace lc {

void TKWWindow::CMSprache() {
    modally([&] {
        if (const std::optional<std::filesystem::path> file = chooseFile(FileDialogKind::Language)) {
            uint8_t& flag = st_.parameterStruct.ucsteuer[steuer::kLanguage];
            const int r = sprachewaehlen(st_.tb, *file, st_.verzeichnis, flag, st_.SprachName);
            st_.palaS.ucsteuer[steuer::kLanguage] = flag;
            if (r == kSpracheGeladen || r == kSpracheNichtLesbar) {
                // The manual of the new language: the one beside its file; back
                // to the built-in texts, or for a language without a manual of
                // its own, the German one in the program folder.
                std::error_code ec;
                const std::filesystem::path folder(st_.verzeichnis);
                const std::string german = (folder / kHelpDocument).string();
                if (r == kSpracheNichtLesbar ||
                    (!std::filesystem::exists(st_.SprachName, ec) && std::filesystem::exists(german, ec)))
                    st_.SprachName = german;
                // The viewer command names it from now on.
                const std::filesystem::path commandFile = folder / kViewerCommandFile;
                if (std::filesystem::exists(st_.SprachName, ec) && std::filesystem::exists(commandFile, ec))
                    pointViewerCommandTo(commandFile, st_.SprachName, st_.cadobe);
                gui::useQtGermanTexts(germanTexts(flag, st_.tb));
                relabelControls();
                bpaint = true;  // the labels of the pipe row may have changed width
                emit languageChanged();
            }
        }
    });
}

}  // namespace lc
