// libFuzzer target: whatever bytes lie where the saved progress is kept. The store must open them (or move
// them aside and start afresh), read every key, take new values, flush them, and give them back when opened
// again: a file it can neither use nor replace would leave the player's progress unsaved for good.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Scratch.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace fs = std::filesystem;

namespace {

const fs::path& scratch() {
    static const fs::path dir = [] {
        engine::Log::setEcho(false);
        // A memory-backed folder keeps the runs fast where there is one.
        return fuzz::makeScratch(fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path(),
                                 "racegame-fuzz-store");
    }();
    return dir;
}

// Shows what the store said before the run is stopped, so that a finding explains itself.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "store fuzz: %s\n", what);
    for (const auto& line : engine::Log::lines())
        std::fprintf(stderr, "  console: %s\n", line.text.c_str());
    __builtin_trap();
}

void empty(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        fs::remove(e.path());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = scratch();
    empty(dir);
    const std::string path = (dir / "prefs.sqlite").string();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    engine::Log::clear();
    {
        engine::PrefsStore store;
        store.open(path);
        // Every key the file gave reads back as the type it holds.
        for (const auto& [key, value] : store.entries()) {
            switch (value.type) {
            case engine::PrefType::String:
                if (store.getString(key) != value.s) fail("a string read back otherwise");
                break;
            case engine::PrefType::Int:
                if (store.getInt(key) != value.i) fail("an int read back otherwise");
                break;
            case engine::PrefType::Float:
                (void)store.getFloat(key);
                break;
            }
        }
        store.setString("firstlogin", "logedin");
        store.setFloat("Coin", 3000.0f);
        store.setInt("Gas", static_cast<int32_t>(size));
        store.flush();
        if (store.dirty()) fail("the new values could not be saved");
    }
    {
        engine::PrefsStore store;
        store.open(path);
        if (store.getString("firstlogin") != "logedin" || store.getFloat("Coin") != 3000.0f ||
            store.getInt("Gas") != static_cast<int32_t>(size))
            fail("saved, yet not there the next time");
    }
    return 0;
}
