// A writer killed at random moments never leaves a broken file or a mix of two flushes.
#include "platform/prefs/PrefsStore.h"

#include "PrefsTestSupport.h"

#include <bit>
#include <csignal>
#include <map>
#include <random>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::PrefsStore;
using namespace prefs_test;

namespace {

constexpr int kKeys = 20;

std::string keyName(int n) {
    return "key" + std::to_string(n);
}

// Every flush writes generation g into every key, spread over the three types, plus one key whose
// type changes with each generation.
[[noreturn]] void writeGenerationsForever(const std::string& path) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    engine::Log::setEcho(false);
    PrefsStore store;
    if (!store.open(path)) _exit(3);
    int32_t generation = store.getInt(keyName(0));
    for (;;) {
        ++generation;
        for (int n = 0; n < kKeys; ++n) {
            switch (n % 3) {
            case 0:
                store.setInt(keyName(n), generation);
                break;
            case 1:
                store.setFloat(keyName(n), static_cast<float>(generation));
                break;
            default:
                store.setString(keyName(n), std::to_string(generation));
                break;
            }
        }
        if (generation % 2)
            store.setInt("flip", generation);
        else
            store.setString("flip", std::to_string(generation));
        store.flush();
    }
}

struct FileState {
    std::string integrity;
    std::map<std::string, long long> generations; // key -> generation it holds
};

// Reads the file with plain SQLite, as any other tool would.
FileState inspect(const std::string& path) {
    FileState state;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.integrity = sqlite3_errmsg(db);
        sqlite3_close(db);
        return state;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        state.integrity = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    else
        state.integrity = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);

    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            long long g = -1;
            if (type == "int") g = sqlite3_column_int64(stmt, 2);
            if (type == "float")
                g = static_cast<long long>(
                    std::bit_cast<float>(static_cast<uint32_t>(sqlite3_column_int64(stmt, 2))));
            if (type == "string") g = std::stoll(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
            state.generations[key] = g;
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return state;
}

TEST(PrefsCrash, KilledWriterLeavesOneCompleteFlush) {
    ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // Opening takes about a millisecond, so most kills land inside a write loop, some inside opening.
    std::uniform_int_distribution<int> delayMicros(0, 6000);

    long long lastGeneration = 0;
    const int kills = 150;
    // On a busy machine a writer may be killed before it gets far: keep killing until enough flushes
    // were interrupted for the test to mean something (bounded).
    const int maxKills = 3000;
    int k = 0;
    for (; k < kills || (lastGeneration <= kills / 10 && k < maxKills); ++k) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) writeGenerationsForever(path);
        usleep(static_cast<useconds_t>(delayMicros(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        if (!fs::exists(path)) {
            ASSERT_EQ(lastGeneration, 0) << "the store vanished after kill " << k;
            continue; // killed before the file was created
        }
        const FileState state = inspect(path);
        ASSERT_EQ(state.integrity, "ok") << "after kill " << k;
        if (state.generations.empty()) {
            ASSERT_EQ(lastGeneration, 0) << "a committed flush went missing after kill " << k;
            continue;
        }
        ASSERT_EQ(state.generations.size(), static_cast<size_t>(kKeys + 1)) << "after kill " << k;
        const long long generation = state.generations.begin()->second;
        for (const auto& [key, g] : state.generations)
            ASSERT_EQ(g, generation) << "key " << key << " is from another flush, after kill " << k;
        ASSERT_GE(generation, lastGeneration) << "a committed flush went missing after kill " << k;
        lastGeneration = generation;
    }
    EXPECT_GT(lastGeneration, kills / 10) << "the writer hardly ever got to flush in " << k << " kills";
    EXPECT_TRUE(filesContaining(dir.path(), ".damaged-").empty())
        << "a killed writer must not look like damage";
}

} // namespace
