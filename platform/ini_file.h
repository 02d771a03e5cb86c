// SPDX-License-Identifier: GPL-3.0-or-later
// A small INI file: [sections] of key=value lines, read and written in order.
// Section and key names compare without regard to ASCII case, as Windows
// settings files do; their spelling is kept as first written. Comment lines
// (starting with ';' or '#') are skipped when reading and not written back.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lc {

class IniFile {
public:
    // Files larger than this are refused rather than read into memory.
    static constexpr std::size_t kMaxFileSize = 1 << 20;

    static IniFile parse(std::string_view text);

    // Replaces the content by the file's. A missing, unreadable or oversized
    // file leaves the content empty and returns false.
    bool load(const std::filesystem::path& path, std::string* error = nullptr);
    // Writes the content so that readers see either the old or the new file.
    bool save(const std::filesystem::path& path, std::string* error = nullptr) const;
    std::string text() const;

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string value(std::string_view section, std::string_view key, std::string_view fallback) const;
    void setValue(std::string_view section, std::string_view key, std::string_view value);
    // Returns true when the key was there.
    bool remove(std::string_view section, std::string_view key);
    bool removeSection(std::string_view section);
    bool hasSection(std::string_view section) const;
    bool empty() const { return sections_.empty(); }

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    const Section* findSection(std::string_view name) const;
    Section* findSection(std::string_view name);

    std::vector<Section> sections_;
};

}  // namespace lc
