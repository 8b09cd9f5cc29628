// The long soak: whole races (menu click, intro, count-down, a lap on the autopilot, finish, loading screen,
// menu again) one after another in one process, with the resident memory after race 1, every 100 races and
// the last. Memory must settle: from race 100 to the last it may grow by at most 1 MiB (exit 1 otherwise).
//
//     build/racegame-soak [RACES]        (1000 by default)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "WholeRace.h"
#include "platform/app/GameLoop.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsStore.h"

namespace {

// Resident set in KiB, from the second field of /proc/self/statm (pages).
long residentKiB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long size = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

} // namespace

int main(int argc, char** argv) {
    const int races = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (races < 100) {
        std::fprintf(stderr, "usage: racegame-soak [RACES >= 100]\n");
        return 2;
    }
    const auto began = std::chrono::steady_clock::now();
    testsupport::bootTunedMenu();
    long at100 = 0;
    long last = 0;
    for (int race = 1; race <= races; ++race) {
        // A level costs 2 fuel: the soak's player tops the tank up as adverts and level-ups would.
        engine::PrefsStore::instance().setInt("Gas", 15);
        const bool started = testsupport::raceToRelease();
        if (!started || !testsupport::raceToMenu()) {
            std::printf("race %d %s (scene %s)\n", race, started ? "did not finish" : "did not start",
                        engine::World::instance().activeSceneName().c_str());
            return 1;
        }
        if (race == 1 || race % 100 == 0 || race == races) {
            last = residentKiB();
            if (race == 100) at100 = last;
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            std::printf("race %5d  resident %7ld KiB  %7.1f s\n", race, last, seconds);
            std::fflush(stdout);
        }
    }
    engine::GameLoop::resetAll();
    engine::GameLoop::shutdown();
    const long growth = last - at100;
    std::printf("race 100 to race %d: %+ld KiB (limit +1024 KiB)\n", races, growth);
    return growth <= 1024 ? 0 : 1;
}
