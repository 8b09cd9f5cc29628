#pragma once
// The scratch folder of a fuzz target: one per process, "<parent>/<prefix>-<process id>", removed when the
// run ends. A run that stops on a finding, a timeout or Ctrl-C leaves through _Exit and cannot clean up, so
// each run first removes the folders of runs whose process is gone.
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fuzz {

inline std::filesystem::path scratchDir;

inline std::filesystem::path makeScratch(const std::filesystem::path& parent, const std::string& prefix) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string lead = prefix + "-";
    for (const auto& entry : fs::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(lead, 0) != 0) continue;
        pid_t pid = 0;
        const char* first = name.data() + lead.size();
        const char* last = name.data() + name.size();
        auto [end, err] = std::from_chars(first, last, pid);
        if (err != std::errc() || end != last || pid <= 0) continue;
        if (::kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
    }
    scratchDir = parent / (lead + std::to_string(::getpid()));
    fs::remove_all(scratchDir, ec);
    fs::create_directories(scratchDir);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(scratchDir, ignored);
    });
    return scratchDir;
}

} // namespace fuzz
