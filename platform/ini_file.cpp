// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini_file.h"

#include "platform/atomic_file.h"
#include "platform/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <utility>

namespace lc {
namespace {

// Reads settings text into an ordered list of sections with key and value entries, looks them up
// and changes them in memory, and writes the list back as text. Names compare without regard to
// ASCII case, so "daq" finds "DAQ", while other bytes must match exactly. Parsing stores its
// entries through the same setter that callers use, so a section name or a key within it occurs
// once. Comments and ignored lines are not stored, so saving a loaded file writes only sections
// and entries.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

std::string_view trim(std::string_view s) {
    const char* space = " \t\r\n\f\v";
    std::size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    std::size_t last = s.find_last_not_of(space);
    return s.substr(first, last - first + 1);
}

}  // namespace

IniFile IniFile::parse(std::string_view text) {
    IniFile ini;
    std::string currentSection;
    bool haveSection = false;
    while (!text.empty()) {
        std::size_t eol = text.find('\n');
        std::string_view line = trim(text.substr(0, eol));
        // The last line may lack a line break; the empty view then ends the loop.
        text = (eol == std::string_view::npos) ? std::string_view{} : text.substr(eol + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            // The keys that follow still go to the section before it.
            if (close == std::string_view::npos) continue;  // not a section header: ignored
            currentSection = std::string(trim(line.substr(1, close - 1)));
            haveSection = true;
            // A repeated header adds no second section; its keys join the first one.
            if (!ini.findSection(currentSection)) ini.sections_.push_back({currentSection, {}});
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = trim(line.substr(0, eq));
        if (key.empty()) continue;
        if (!haveSection && !ini.findSection("")) ini.sections_.push_back({"", {}});
        // Only the first '=' separates, so "a = b=c" stores "b=c" under "a". A key given twice
        // keeps its first position and takes the last value.
        ini.setValue(currentSection, key, trim(line.substr(eq + 1)));
    }
    return ini;
}

bool IniFile::load(const std::filesystem::path& path, std::string* error) {
    // Cleared before reading, so a failed load leaves no sections, not the earlier ones.
    sections_.clear();
    std::string text;
    switch (readRegularFile(path, text, kMaxFileSize)) {
        case FileRead::kOk: *this = parse(text); return true;
        case FileRead::kCannotOpen:
            if (error) *error = "cannot open " + path.string() + ": " + std::strerror(errno);
            return false;
        case FileRead::kTooLarge:
            if (error) *error = path.string() + " is too large for a settings file";
            return false;
        case FileRead::kReadError: break;
    }
    if (error) *error = "cannot read " + path.string();
    return false;
}

std::string IniFile::text() const {
    std::ostringstream out;
    // An empty section without a name writes nothing, so the text parses
    // back to the same sections.
    bool wrote = false;
    for (const Section& section : sections_) {
        // A leading section without a name needs no header, but after other output it gets "[]",
        // or its keys would be read back into the section above.
        if (!section.name.empty() || wrote) {
            if (wrote) out << '\n';
            out << '[' << section.name << "]\n";
            wrote = true;
        }
        for (const Entry& e : section.entries) out << e.key << '=' << e.value << '\n';
        wrote = wrote || !section.entries.empty();
    }
    return out.str();
}

bool IniFile::save(const std::filesystem::path& path, std::string* error) const {
    return writeFileAtomically(path, text(), error);
}

// The pointer goes into sections_, so adding or erasing a section can invalidate it.
const IniFile::Section* IniFile::findSection(std::string_view name) const {
    for (const Section& s : sections_)
        if (sameName(s.name, name)) return &s;
    return nullptr;
}

IniFile::Section* IniFile::findSection(std::string_view name) {
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

// No value means a missing key; a key with nothing after '=' gives an empty string.
std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            if (sameName(e.key, key)) return e.value;
    return std::nullopt;
}

// The fallback replaces only a missing key, so "Library=" still returns an empty string.
std::string IniFile::value(std::string_view section, std::string_view key, std::string_view fallback) const {
    std::optional<std::string> v = value(section, key);
    return v ? *v : std::string(fallback);
}

void IniFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
    // A line break inside a value would start a new key when read back.
    std::string clean(value);
    std::replace(clean.begin(), clean.end(), '\n', ' ');
    std::replace(clean.begin(), clean.end(), '\r', ' ');
    Section* s = findSection(section);
    if (!s) {
        sections_.push_back({std::string(section), {}});
        // Taken after the push, which may move the sections.
        s = &sections_.back();
    }
    for (Entry& e : s->entries) {
        if (sameName(e.key, key)) {
            e.value = clean;
            return;
        }
    }
    s->entries.push_back({std::string(key), clean});
}

bool IniFile::remove(std::string_view section, std::string_view key) {
    Section* s = findSection(section);
    if (!s) return false;
    auto it = std::find_if(s->entries.begin(), s->entries.end(), [&](const Entry& e) { return sameName(e.key, key); });
    if (it == s->entries.end()) return false;
    // The section stays even when this was its last entry, and text() still writes its header.
    s->entries.erase(it);
    return true;
}

bool IniFile::removeSection(std::string_view section) {
    auto it = std::find_if(sections_.begin(), sections_.end(),
                           [&](const Section& s) { return sameName(s.name, section); });
    if (it == sections_.end()) return false;
    sections_.erase(it);
    return true;
}

bool IniFile::hasSection(std::string_view section) const { return findSection(section) != nullptr; }

}  // namespace lc
