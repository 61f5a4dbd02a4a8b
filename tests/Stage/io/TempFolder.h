/*
 * Gives a test a uniquely named folder on disk whose lifetime is that of the object, with helpers
 * to build paths, write files and read them back.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

/// A fresh, empty folder for one test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantor-test-XXXXXX").string();
        // The call replaces the six X characters in the string's own buffer and creates the
        // folder, so the pattern holds the real path afterwards.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        _path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        // The overload with an error code is used because a destructor must not throw.
        std::filesystem::remove_all(_path, ignored);
    }
    // Two copies would share one folder, and the first to go would delete it under the other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::string file(const std::string& relative) const { return (_path / relative).string(); }

    /// Writes `contents` to `relative`, creating the folders on the way.
    void write(const std::string& relative, const std::string& contents) const {
        const auto target = _path / relative;
        std::filesystem::create_directories(target.parent_path());
        // The temporary stream closes at the end of this statement, so the contents are on disk
        // when the function returns.
        std::ofstream(target, std::ios::binary) << contents;
    }
    // A file that cannot be opened reads as an empty string, so check for existence separately
    // where that matters.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path _path;
};
