// Saved-progress store: reads and writes in memory, a flush of 50 changed keys to a file, and opening a file
// of a garage's size (its full integrity check included).
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <unistd.h>

using engine::PrefsStore;

namespace {

// A store about the size of a real garage: a few hundred global and per-car keys.
void fillLikeAGarage(PrefsStore& store) {
    store.setFloat("Coin", 3000);
    store.setInt("Gas", 15);
    store.setString("firstlogin", "logedin");
    // Ten keys for each of 30 cars and the three above make 303, comfortably over the 200 that the
    // file-opening benchmark demands.
    for (int car = 0; car < 30; ++car) {
        const std::string c = std::to_string(car);
        store.setString(c + "Pelak", "192ب38");
        store.setInt(c + "LastRims", 0);
        store.setInt(c + "LastSpoiler", 0);
        store.setFloat(c + "_Gloss", 0.5f);
        store.setFloat("maxspeed" + c, 200);
        for (int item = 0; item < 5; ++item)
            store.setInt(c + "RimsLock" + std::to_string(item), 1);
    }
}

// A fresh filled store for each benchmark run, built before its timing loop, so no run sees
// another's writes.
struct MemoryStore {
    MemoryStore() {
        engine::Log::setEcho(false);
        store.open(":memory:");
        fillLikeAGarage(store);
        // Clears the changes left by the fill. BM_PrefsSetUnchanged needs this, since it takes any
        // dirty state at its end as a failure.
        store.flush();
    }
    PrefsStore store;
};

void BM_PrefsGetInt(benchmark::State& state) {
    MemoryStore m;
    for (auto _ : state)
        benchmark::DoNotOptimize(m.store.getInt("12LastRims"));
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsGetFloat(benchmark::State& state) {
    MemoryStore m;
    for (auto _ : state)
        benchmark::DoNotOptimize(m.store.getFloat("Coin"));
}
BENCHMARK(BM_PrefsGetFloat);

void BM_PrefsGetString(benchmark::State& state) {
    MemoryStore m;
    for (auto _ : state)
        benchmark::DoNotOptimize(m.store.getString("7Pelak"));
}
BENCHMARK(BM_PrefsGetString);

void BM_PrefsGetMissing(benchmark::State& state) {
    MemoryStore m;
    // The fill writes no such key, so this times the lookup that finds nothing.
    for (auto _ : state)
        benchmark::DoNotOptimize(m.store.getInt("LevelTime42"));
}
BENCHMARK(BM_PrefsGetMissing);

void BM_PrefsSetIntChanged(benchmark::State& state) {
    MemoryStore m;
    int32_t v = 0;
    // Counts up from 1, so each write differs from the one before it and none takes the unchanged
    // path.
    for (auto _ : state)
        m.store.setInt("Gas", ++v);
}
BENCHMARK(BM_PrefsSetIntChanged);

void BM_PrefsSetFloatChanged(benchmark::State& state) {
    MemoryStore m;
    float v = 0;
    for (auto _ : state)
        m.store.setFloat("Coin", v += 1.0f);
}
BENCHMARK(BM_PrefsSetFloatChanged);

void BM_PrefsSetStringChanged(benchmark::State& state) {
    MemoryStore m;
    const char* texts[] = {"192ب38", "123ج45"};
    int n = 0;
    // The first write picks index 1, which differs from the plate the fill gave car 3; after that
    // the two texts alternate, so every write is a change.
    for (auto _ : state)
        m.store.setString("3Pelak", texts[++n & 1]);
}
BENCHMARK(BM_PrefsSetStringChanged);

void BM_PrefsSetUnchanged(benchmark::State& state) {
    MemoryStore m;
    for (auto _ : state) {
        // The same value the fill stored for this key.
        m.store.setInt("Gas", 15);
        benchmark::DoNotOptimize(m.store.dirty());
    }
    if (m.store.dirty()) state.SkipWithError("an unchanged write marked the store dirty");
}
BENCHMARK(BM_PrefsSetUnchanged);

void BM_PrefsFlush50ChangedKeys(benchmark::State& state) {
    engine::Log::setEcho(false);
    // The process id keeps two runs at the same time out of each other's directory.
    const std::string dir = "/tmp/prefs-bench-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    {
        // Lives in an inner block so that the store is destroyed before its directory is removed.
        PrefsStore store;
        store.open(dir + "/prefs.sqlite");
        fillLikeAGarage(store);
        // Saves the whole fill now; otherwise the first timed flush would carry all 303 keys and
        // not just 50.
        store.flush();
        int32_t generation = 0;
        for (auto _ : state) {
            state.PauseTiming();
            ++generation;
            // Two keys for each of 25 cars make the 50. The generation rises every round, so all
            // of them really change: car 0's rims go 0, 1, 2 and its top speed 200, 1, 2.
            for (int car = 0; car < 25; ++car) {
                const std::string c = std::to_string(car);
                store.setInt(c + "LastRims", generation);
                store.setFloat("maxspeed" + c, static_cast<float>(generation));
            }
            state.ResumeTiming();
            store.flush();
        }
        // A store still dirty after the last flush means that its changes were not saved, so the
        // timing is void.
        if (store.dirty()) state.SkipWithError("the flush failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsFlush50ChangedKeys)->Unit(benchmark::kMicrosecond);

void BM_PrefsOpenGarageSizedFile(benchmark::State& state) {
    engine::Log::setEcho(false);
    const std::string dir = "/tmp/prefs-bench-open-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    const std::string path = dir + "/prefs.sqlite";
    {
        // No flush is called here: the keys have to reach the file as the store goes out of scope,
        // and the key count checked after the loop shows whether they did.
        PrefsStore store;
        store.open(path);
        fillLikeAGarage(store);
    }
    size_t keys = 0;
    for (auto _ : state) {
        PrefsStore store;
        store.open(path);
        keys = store.size();
        // Closing is kept out of the figure. The store's destructor still runs after timing
        // resumes, but by then the store is closed.
        state.PauseTiming();
        store.close();
        state.ResumeTiming();
    }
    // Every open must have read the garage back, not moved the file aside as damaged.
    if (keys < 200 || std::distance(std::filesystem::directory_iterator(dir), {}) > 3)
        state.SkipWithError("the store did not open its file as it was");
    state.counters["keys"] = static_cast<double>(keys);
    // Must come before the directory is removed, as file_size throws when the file is missing.
    state.counters["fileKiB"] = static_cast<double>(std::filesystem::file_size(path)) / 1024.0;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsOpenGarageSizedFile)->Unit(benchmark::kMicrosecond);

} // namespace
