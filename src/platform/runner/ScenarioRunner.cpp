/*
 * Runs a scenario in two passes: every line is split and checked against the command table, then
 * the lines are executed in order through their handlers. Handlers call back into the runner to
 * boot scenes and advance frames, and their outcomes become pass and fail counts and finally the
 * exit code. A stop request from the per-frame callback is kept in a flag that both the frame loop
 * and the line loop test.
 */
#include "platform/runner/ScenarioRunner.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/Asset.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/runner/RunnerCommands.h"

namespace engine {
namespace {

// A steady clock, so setting the system time cannot disturb the pacing. Only differences between
// two readings mean anything.
double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

ScenarioRunner::ScenarioRunner(RunnerOptions options) : options_(std::move(options)) {}

// A word is either quoted or bare, decided by its first character: `a"b c"` gives `a"b` and `c"`,
// and `"a"b` gives two words. An empty pair of quotes yields an empty word.
bool ScenarioRunner::tokenize(const std::string& line, std::vector<std::string>& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        // A # starts a comment only where a word would begin; `a#b` stays one word.
        if (i >= line.size() || line[i] == '#') break;
        std::string tok;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // A backslash before any other character is kept, so a quoted regular expression
                // such as "\d+" needs no doubling.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    tok += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    tok += c;
                }
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                tok += line[i++];
        }
        out.push_back(std::move(tok));
    }
    return true;
}

int ScenarioRunner::runFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "racegame-sim: cannot read script %s\n", path.c_str());
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return runText(ss.str(), path);
}

int ScenarioRunner::runText(const std::string& text, const std::string& name) {
    scriptName_ = name;
    // The whole script is checked before anything runs: a broken line is reported with its number.
    std::vector<ScriptLine> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        ScriptLine l;
        l.number = number;
        l.text = raw;
        std::string error;
        if (!tokenize(raw, l.args, error)) {
            std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), number, error.c_str());
            return 2;
        }
        // Blank and comment lines are dropped only after being counted, so reported numbers match
        // the script.
        if (l.args.empty()) continue;
        const std::string& cmd = l.args[0];
        const RunnerCommand* command = RunnerCommands::find(cmd);
        if (!command) {
            std::fprintf(stderr, "%s:%d: unknown command '%s'\n", name.c_str(), number, cmd.c_str());
            return 2;
        }
        // The command's own name is not an argument. Only the count is checked here; a handler can
        // still find a line unusable while the script runs.
        size_t n = l.args.size() - 1;
        if (n < command->minArgs || n > command->maxArgs) {
            std::fprintf(stderr, "%s:%d: wrong number of arguments for '%s'\n", name.c_str(), number,
                         cmd.c_str());
            return 2;
        }
        lines.push_back(std::move(l));
    }
    // Seeding comes after the check and before the first command, so that whatever booting draws
    // from this generator is repeatable too.
    if (options_.seed) Random::seed(*options_.seed);
    for (const auto& l : lines) {
        if (stopped_) break; // the window was closed
        Outcome o = execute(l);
        if (o == Outcome::Unusable) return 2;
        // The first failure ends the script, since later lines would build on a state that was not
        // reached.
        if (o == Outcome::Failed) {
            std::printf("%d passed, %d failed\n", passed_, failed_);
            GameLoop::shutdown();
            return 1;
        }
    }
    // Extra frames run after the last line, and only if some command has booted the game.
    if (options_.frames && started_) advance(*options_.frames);
    std::printf("%d passed, %d failed\n", passed_, failed_);
    GameLoop::shutdown();
    return failed_ ? 1 : 0;
}

int ScenarioRunner::runDemo() {
    auto demo = AssetDatabase::instance().resolve("demo/demo.scn");
    // The demo script sets its own length, so an explicit frame count selects the plain run below
    // instead.
    if (demo && !options_.frames) return runFile(demo->string());
    if (!GameLoop::boot(GameLoop::firstScene())) return 2;
    started_ = true;
    // At the default step of 1/60 s, 600 frames make 10 s of simulated time.
    long frames = options_.frames.value_or(600);
    advance(frames);
    std::printf("demo: %ld frames, scene '%s', %.1f s of game time\n", frames,
                World::instance().activeSceneName().c_str(), Time::time());
    GameLoop::shutdown();
    return 0;
}

void ScenarioRunner::fail(const ScriptLine& line, const std::string& message) {
    ++failed_;
    std::printf("%s:%d: FAILED: %s\n    %s\n", scriptName_.c_str(), line.number, line.text.c_str(),
                message.c_str());
    // Flushed at once so the failure is visible even when stdout is a buffered pipe.
    std::fflush(stdout);
}

void ScenarioRunner::unusable(const ScriptLine& line, const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", scriptName_.c_str(), line.number, message.c_str());
}

bool ScenarioRunner::ensureStarted() {
    return started_ || boot(GameLoop::firstScene());
}

bool ScenarioRunner::boot(const std::string& scene) {
    // Set for a scene the script boots itself too, which keeps ensureStarted from loading the
    // first scene over it.
    started_ = true;
    return GameLoop::boot(scene);
}

void ScenarioRunner::advance(long frames) {
    for (long i = 0; i < frames; ++i) {
        if (FramePacing::requestsInFlight > 0) {
            // Keep simulated time from running ahead of the wall clock while a request is out.
            double now = wallSeconds();
            // A negative value means no reference point yet. The first frame with a request out
            // records both clocks, and later frames measure from there.
            if (pacingWall_ < 0) {
                pacingWall_ = now;
                pacingSim_ = Time::unscaledTime();
            }
            // If simulated time has grown by 0.5 s since the reference and the wall clock by 0.1
            // s, the thread sleeps 0.4 s. Unscaled time keeps the game's time scale out of this.
            double ahead = (Time::unscaledTime() - pacingSim_) - (now - pacingWall_);
            if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
        } else {
            // Forget the reference once no request is out; otherwise the unpaced frames run in
            // between would count as a lead and cause a long sleep at the next request.
            pacingWall_ = -1;
        }
        RunnerCommands::runFrameHooks();
        GameLoop::frame(options_.dt);
        if (options_.afterFrame && !options_.afterFrame(World::instance().frameCount())) stopped_ = true;
        // Leaves the remaining frames undone; runText sees the same flag before its next line.
        if (stopped_) return;
    }
}

ScenarioRunner::Outcome ScenarioRunner::execute(const ScriptLine& line) {
    // Not tested for null because runText has already looked up every line's command.
    const RunnerCommand* command = RunnerCommands::find(line.args[0]);
    if (command->bootsGame && !ensureStarted())
        return unusable(line, "cannot boot the first scene"), Outcome::Unusable;
    CommandArgs args(line.args.begin() + 1, line.args.end());
    std::string message;
    switch (command->handler(*this, args, message)) {
    case CommandOutcome::Ok:
        return Outcome::Ok;
    case CommandOutcome::Passed:
        // Only a held expectation raises the count; a plain Ok leaves it alone.
        ++passed_;
        return Outcome::Ok;
    case CommandOutcome::Failed:
        fail(line, message);
        return Outcome::Failed;
    case CommandOutcome::Unusable:
        break;
    }
    unusable(line, message);
    return Outcome::Unusable;
}

} // namespace engine
