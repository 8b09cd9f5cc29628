/*
 * Writes the scenario into a new temporary directory, spawns the simulator on it and blocks until
 * it ends, then reads back the captured output and deletes the files. Each run has its own
 * directory, so runs don't share files.
 */
#pragma once
// Runs racegame-sim on a scenario text with extra options and collects its exit code and console output.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

struct SimResult {
    // Stays -1 when the directory can't be made or the spawn fails.
    int exitCode = -1;
    std::string output;
};

inline SimResult runSim(const std::string& script, const std::vector<std::string>& options) {
    char dir[] = "/tmp/racegame-sim-run-XXXXXX";
    SimResult result;
    if (!mkdtemp(dir)) return result;
    std::string scriptPath = std::string(dir) + "/case.scn", outPath = std::string(dir) + "/out.txt";
    std::ofstream(scriptPath) << script;
    std::vector<std::string> args{RACEGAME_SIM_PATH, "--script", scriptPath, "--prefs", ":memory:"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change before the spawn.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open: stderr then shares stdout's file offset, so neither overwrites the
    // other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by signal 9 gives 128 + 9 = 137, as in a shell.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::stringstream text;
    text << std::ifstream(outPath).rdbuf();
    result.output = text.str();
    std::remove(scriptPath.c_str());
    std::remove(outPath.c_str());
    rmdir(dir);
    return result;
}
