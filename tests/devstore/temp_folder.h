// A fresh folder below the system's temporary folder, removed at the end.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace lc::devstore::test {

// Owns a uniquely named folder for the life of the object and deletes it with its contents;
// copying is barred because two owners would remove the same folder. The text helpers work in
// binary mode, so bytes pass unchanged.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp overwrites the X characters in place and so needs a writable buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "devstore-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // With an error code a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace lc::devstore::test
