// The first menu frame after the process starts: racegame-sim is started as a player's machine would start
// it (loading its libraries, reading its settings and scenes) with a script that boots the game, waits for
// the menu and plays its first frame. The time runs from the start of the process to its exit, so it also
// holds the exit; a run whose menu did not come fails.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

void BM_FirstMenuFrameAfterProcessStart(benchmark::State& state) {
    const char* argv[] = {RACEGAME_SIM, "--script", RACEGAME_BENCH_DIR "/boot_to_menu.scn",
                          "--prefs",    ":memory:", nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("racegame-sim could not be started");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const auto end = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the menu did not come (racegame-sim failed)");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    posix_spawn_file_actions_destroy(&quiet);
}
BENCHMARK(BM_FirstMenuFrameAfterProcessStart)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
