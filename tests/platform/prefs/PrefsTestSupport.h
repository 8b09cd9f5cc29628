/*
 * Gives a test a private temporary folder that goes away with its owner, and stateless helpers
 * that write and read raw bytes there, list its entries by name and count matching log lines.
 */
#pragma once
// A scratch folder per test and small readers of the console and of the database file.
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace prefs_test {

namespace fs = std::filesystem;

class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so path_ is taken from pattern
        // afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() {
        // The error_code overloads report failure through ec rather than by throwing, which
        // matters inside a destructor.
        std::error_code ec;
        // Undo what a test left read-only, so the folder can go.
        for (auto it = fs::recursive_directory_iterator(path_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory())
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    std::string file(std::string_view name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

// A line holding the fragment twice counts once.
inline int logCount(std::string_view fragment) {
    int n = 0;
    for (const auto& line : engine::Log::lines())
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces earlier content; the stream closes on return, so a following readFile sees the bytes.
inline void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Looks at one level, matches the file name alone and returns entries in unspecified order.
inline std::vector<fs::path> filesContaining(const fs::path& dir, std::string_view fragment) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(fragment) != std::string::npos) out.push_back(e.path());
    return out;
}

} // namespace prefs_test
