// racegame: the windowed game. Plays every scene with keyboard, mouse, emulated touch and game controllers;
// `--script` drives it with the scenario language (and `--screenshot FRAME PATH` takes pictures). Without
// a display it plays the headless demo instead.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <thread>

#include "platform/app/Application.h"
#include "platform/app/DisplayMode.h"
#include "platform/app/GameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/runner/RunnerCommands.h"
#include "platform/runner/ScenarioRunner.h"
#include "platform/window/Window.h"

// Turns the command line into runner options, then takes one of three paths. Without a window, the
// scenario runner plays the script or the demo, and its result is the exit code. With a window and
// a script, the runner still drives the frames, while the present hook draws them and the
// after-frame hook pumps events and measures time. With a window alone, the loop at the end boots
// the first scene and steps the game itself. The hooks capture locals of this function by
// reference, so they may run only while those are in scope.
int main(int argc, char** argv) {
    CLI::App app{"racegame: the car-racing game in a window"};
    app.set_version_flag("--version", std::string("racegame ") + engine::Application::version());
    std::string script, prefs;
    uint32_t seed = 0;
    double dt = 1.0 / 60.0;
    std::vector<std::string> sets, assets, shots;
    int width = 1280, height = 720;
    bool headless = false;
    bool drawShotsOnly = false;
    std::string shotDir = ".";
    std::string frameTimesPath;
    bool verbose = false;
    app.add_option("--script", script, "scenario file that drives the game")->check(CLI::ExistingFile);
    auto* seedOpt = app.add_option("--seed", seed, "random seed");
    app.add_option("--dt", dt, "seconds per frame for scripts (default 1/60)")->check(CLI::Range(1e-4, 1.0));
    app.add_option("--prefs", prefs, "saved-progress database (\":memory:\" keeps nothing)");
    app.add_option("--set", sets, "override a setting: key=value")->take_all();
    app.add_option("--assets", assets, "extra asset folder searched before the game's own")->take_all();
    app.add_option("--screenshot", shots, "FRAME PATH: save a picture of that frame (repeatable)")
        ->expected(2)
        ->take_all();
    app.add_option("--width", width, "window width")->check(CLI::Range(320, 7680));
    app.add_option("--height", height, "window height")->check(CLI::Range(240, 4320));
    app.add_flag("--headless", headless, "play the headless demo even when a display is present");
    app.add_option("--screenshot-dir", shotDir,
                   "folder for the pictures of the script command `screenshot NAME`");
    app.add_flag("--draw-shots-only", drawShotsOnly,
                 "with --script: draw only the frames that are pictured (long scripted runs under a software "
                 "renderer)");
    app.add_option("--frame-times", frameTimesPath,
                   "with --script: write each frame's wall time (ms) to this file");
    app.add_flag("--verbose", verbose, "print every console line (by default only warnings and errors)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests also arrive here as exceptions; exit() prints their text and
        // returns 0. Each real parse error becomes 2, the code the other argument checks below
        // return too.
        int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    }
    engine::Log::setEchoLevel(verbose ? engine::LogLevel::Debug : engine::LogLevel::Warning);
    std::map<uint64_t, std::string> screenshots;
    // The option's values arrive as one flat list, so "120 a.png 300 b.png" is read in steps of
    // two: frame 120 to a.png, frame 300 to b.png. For a frame named twice the later path wins.
    for (size_t i = 0; i + 1 < shots.size(); i += 2) {
        try {
            screenshots[std::stoull(shots[i])] = shots[i + 1];
        } catch (...) {
            std::fprintf(stderr, "racegame: --screenshot takes FRAME PATH\n");
            return 2;
        }
    }

    engine::RunnerOptions options;
    options.dt = dt;
    // Passed on only when given, so that an explicit seed of 0 differs from no seed at all.
    if (seedOpt->count()) options.seed = seed;
    options.game.prefsPath = prefs;
    for (const auto& s : sets) {
        auto eq = s.find('=');
        // Only the first '=' splits, so "a=b=c" sets a to "b=c" and "a=" sets an empty value; "=x"
        // has no key and is refused.
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "racegame: --set takes key=value, got '%s'\n", s.c_str());
            return 2;
        }
        options.game.settings.emplace_back(s.substr(0, eq), s.substr(eq + 1));
    }
    for (const auto& a : assets)
        options.game.assetRoots.emplace_back(a);

    engine::Window window;
    window.followSavedDisplayMode(false);
    std::string error;
    // With --headless the window is never opened and `error` stays empty, which is why the message
    // below is printed only when opening was tried and failed.
    bool windowed = !headless && window.open(width, height, error);
    options.game.headless = !windowed;
    engine::GameLoop::configure(options.game);
    if (!windowed) {
        if (!headless) std::printf("racegame: %s; playing the headless demo\n", error.c_str());
        engine::ScenarioRunner runner(options);
        return script.empty() ? runner.runDemo() : runner.runFile(script);
    }

    // Call this after present() and before swap(), as each caller does, so that the picture shows
    // the frame just drawn.
    auto picture = [&](const std::string& path, uint64_t frame) {
        bool ok = window.screenshot(path);
        std::printf("screenshot %s: frame %llu, %d texts drawn, %d characters without a glyph%s\n",
                    path.c_str(), static_cast<unsigned long long>(frame), window.textsDrawn(),
                    window.missingGlyphs(), ok ? "" : " (not written)");
        std::fflush(stdout);
    };
    if (!script.empty()) {
        // `screenshot NAME` in a script pictures the current state into --screenshot-dir.
        engine::RunnerCommands::add(
            "screenshot",
            {1, 1, true, [&](engine::ScenarioRunner&, const engine::CommandArgs& args, std::string& error) {
                 // The name is appended to the --screenshot-dir folder: "pit.png" passes, while
                 // "a/pit.png" and any name containing ".." are refused.
                 if (args[0].find('/') != std::string::npos || args[0].find("..") != std::string::npos) {
                     error = "screenshot NAME (a file name, no folders)";
                     return engine::CommandOutcome::Unusable;
                 }
                 // The state is drawn again here, because with --draw-shots-only the latest frame
                 // may not have been drawn at all.
                 window.present();
                 picture(shotDir + "/" + args[0], engine::World::instance().frameCount());
                 window.swap();
                 return engine::CommandOutcome::Ok;
             }});
        engine::GameLoop::setPresent([&](double) {
            const uint64_t frame = engine::World::instance().frameCount();
            auto it = screenshots.find(frame);
            // Only the drawing is skipped; the frame itself has been played, so the frame numbers
            // given to --screenshot mean the same with and without the flag.
            if (drawShotsOnly && it == screenshots.end()) return;
            window.present();
            if (it != screenshots.end()) picture(it->second, frame);
            window.swap();
        });
        options.afterFrame = [&](uint64_t) { return window.pumpEvents(); };
        // Wall time of each frame (game and drawing), to show that the game stays responsive.
        auto last = std::chrono::steady_clock::now();
        double worst = 0, total = 0, bootMs = 0;
        long counted = 0, over100 = 0;
        uint64_t worstFrame = 0;
        std::FILE* frameTimes = frameTimesPath.empty() ? nullptr : std::fopen(frameTimesPath.c_str(), "w");
        // A file that cannot be opened does not stop the run: the pointer stays null, the
        // per-frame lines are left out and the summary is still printed.
        if (!frameTimesPath.empty() && !frameTimes)
            std::fprintf(stderr, "racegame: cannot write frame times to %s\n", frameTimesPath.c_str());
        // Copied before the member is replaced: the new hook calls the event pump through this
        // copy, whereas calling options.afterFrame would call itself without end.
        auto inner = options.afterFrame;
        options.afterFrame = [&](uint64_t frame) {
            bool go = inner(frame);
            auto now = std::chrono::steady_clock::now();
            double ms = std::chrono::duration<double, std::milli>(now - last).count();
            // Moved on before the early return below, so that frame 2 is measured from the end of
            // frame 1 and does not include the boot.
            last = now;
            if (frame <= 1) { // the first frame also boots the game and loads its first scene
                bootMs = ms;
                return go;
            }
            if (ms > worst) {
                worst = ms;
                worstFrame = frame;
            }
            if (ms > 100) ++over100;
            total += ms;
            ++counted;
            if (frameTimes)
                std::fprintf(frameTimes, "%llu %.3f\n", static_cast<unsigned long long>(frame), ms);
            return go;
        };
        engine::ScenarioRunner runner(options);
        int rc = runner.runFile(script);
        if (frameTimes) std::fclose(frameTimes);
        // A run that ends within its first frame has counted nothing, and the mean would divide by
        // zero. Frames of 10, 20 and 150 ms give a mean of 60.00, a longest of 150.00 and one over
        // 100 ms.
        if (counted > 0)
            std::printf(
                "frame times: boot and first frame %.0f ms; then %ld frames, mean %.2f ms, longest %.2f ms "
                "(frame %llu), %ld over 100 ms\n",
                bootMs, counted, total / counted, worst, static_cast<unsigned long long>(worstFrame),
                over100);
        return rc;
    }

    // Interactive play at the speed of the wall clock, paced by the display's refresh (or to 60 frames a
    // second where the driver cannot wait for it).
    if (!engine::GameLoop::boot(engine::GameLoop::firstScene())) return 2;
    // The result, not the wish, decides the pacing below: when it is false the loop sleeps between
    // frames itself.
    const bool vsync = window.setVsync(engine::DisplayMode::vsync());
    window.followSavedDisplayMode(true);
    engine::GameLoop::setPresent([&](double dt) {
        window.rumbleFrame(static_cast<float>(dt));
        window.present();
        // Handled between present() and swap() like the scripted pictures. The name has no folder,
        // so the file lands in the working directory.
        if (window.takeScreenshotRequest()) {
            char name[64];
            std::time_t t = std::time(nullptr);
            std::strftime(name, sizeof name, "racegame-%Y%m%d-%H%M%S.png", std::localtime(&t));
            std::printf("screenshot %s%s\n", name, window.screenshot(name) ? "" : " (not written)");
        }
        window.swap();
    });
    constexpr auto kFrame = std::chrono::microseconds(16667);
    auto last = std::chrono::steady_clock::now();
    while (window.pumpEvents() && !engine::Application::quitRequested()) {
        // `last` is the start of the previous frame, so the time already spent counts: after 10 ms
        // of work this sleeps about 6.7 ms, and after 20 ms it returns at once.
        if (!vsync) std::this_thread::sleep_until(last + kFrame);
        auto now = std::chrono::steady_clock::now();
        double frame = std::chrono::duration<double>(now - last).count();
        last = now;
        // A long stall, such as a 2 second pause, advances the game by only 0.1 s, so play resumes
        // close to where it stopped instead of leaping ahead.
        engine::GameLoop::frame(std::min(frame, 0.1));
    }
    // Runs while `window` still exists, since that local is destroyed only when main returns.
    engine::GameLoop::shutdown();
    return 0;
}
