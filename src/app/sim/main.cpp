// racegame-sim: the headless runner. Boots the game, advances frames at a fixed step, feeds input from a
// scenario script and prints the console log.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/render/Screen.h"
#include "platform/runner/ScenarioRunner.h"
#include "platform/vehicle/TracePng.h"

// Checks the command line, sets the screen size and configures the game, then lets the scenario
// runner play the script or, without one, the demo. The runner's result becomes the exit code, and
// unusable arguments give 2. With --trace-png, recording starts before the run, takes a sample
// after each frame and is written out once the run is over.
int main(int argc, char** argv) {
    CLI::App app{"racegame-sim: plays the game headless, from a scenario script or as a short demo"};
    app.set_version_flag("--version", std::string("racegame-sim ") + engine::Application::version());
    std::string script;
    uint32_t seed = 0;
    double dt = 1.0 / 60.0;
    std::string prefs = ":memory:";
    bool prefsGiven = false;
    std::vector<std::string> sets;
    std::vector<std::string> assets;
    long frames = 0;
    std::string tracePng;
    bool verbose = false;
    std::string screen = "1280x720";
    app.add_option("--script", script, "scenario file to play")->check(CLI::ExistingFile);
    auto* seedOpt = app.add_option("--seed", seed, "random seed");
    app.add_option("--dt", dt, "seconds per frame (default 1/60)")->check(CLI::Range(1e-4, 1.0));
    auto* prefsOpt = app.add_option("--prefs", prefs, "saved-progress database (\":memory:\" keeps nothing)");
    app.add_option("--set", sets, "override a setting: key=value")->take_all();
    app.add_option("--assets", assets, "extra asset folder searched before the game's own")->take_all();
    auto* framesOpt =
        app.add_option("--frames", frames, "frames to run after the script (or instead of the demo)")
            ->check(CLI::NonNegativeNumber);
    app.add_option("--trace-png", tracePng,
                   "write a top-down picture of the run: ground, walls, waypoints, car paths");
    app.add_flag("--verbose", verbose, "also print the console's debug lines");
    app.add_option("--screen", screen, "WxH: the screen every canvas is laid out for (default 1280x720)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit() prints the help, version or error text; its various error codes are folded into
        // 2, while help and version stay 0.
        int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    }
    prefsGiven = prefsOpt->count() > 0;
    engine::Log::setEchoLevel(verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);
    int screenW = 0, screenH = 0;
    char tail = 0;
    // The extra %c catches trailing text: "1280x720" fills exactly two values and passes,
    // "1280x720p" fills three and "1280" only one, so both are refused. Each side must lie within
    // 1 to 16384.
    if (std::sscanf(screen.c_str(), "%dx%d%c", &screenW, &screenH, &tail) != 2 || screenW < 1 ||
        screenH < 1 || screenW > 16384 || screenH > 16384) {
        std::fprintf(stderr, "racegame-sim: --screen takes WxH (like 1920x1080), got '%s'\n", screen.c_str());
        return 2;
    }
    engine::Screen::setNativeResolution(screenW, screenH);

    engine::RunnerOptions options;
    options.dt = dt;
    if (seedOpt->count()) options.seed = seed;
    // Set only when the option was given, so that --frames 0 can be told apart from leaving it
    // out.
    if (framesOpt->count()) options.frames = frames;
    options.game.prefsPath = prefsGiven ? prefs : "";
    for (const auto& s : sets) {
        auto eq = s.find('=');
        // The first '=' divides key from value, so a value may hold further ones; a missing '=' or
        // an empty key ends the program before the game is configured.
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "racegame-sim: --set takes key=value, got '%s'\n", s.c_str());
            return 2;
        }
        options.game.settings.emplace_back(s.substr(0, eq), s.substr(eq + 1));
    }
    for (const auto& a : assets)
        options.game.assetRoots.emplace_back(a);
    options.game.headless = true;
    engine::GameLoop::configure(options.game);

    // The hook has to be in the options before the runner is built from them. It returns true
    // every time, so tracing never asks for the run to end.
    if (!tracePng.empty()) {
        engine::trace::start(tracePng);
        options.afterFrame = [](uint64_t) {
            engine::trace::recordFrame();
            return true;
        };
    }
    engine::ScenarioRunner runner(options);
    int rc = script.empty() ? runner.runDemo() : runner.runFile(script);
    // The picture is written even after a failed run, whose own code is then kept; a failed write
    // turns only a result of 0 into 2.
    if (!tracePng.empty() && !engine::trace::write() && rc == 0) rc = 2;
    return rc;
}
