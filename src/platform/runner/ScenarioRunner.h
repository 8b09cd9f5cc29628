#pragma once
// The headless runner: boots the game, advances frames at a fixed step, feeds input from a scenario script
// and checks expectations. Exit codes: 0 every expect held, 1 one failed, 2 an unusable script or option.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/GameLoop.h"

namespace engine {

struct RunnerOptions {
    double dt = 1.0 / 60.0;
    std::optional<uint32_t> seed;
    std::optional<long> frames;
    GameOptions game;
    // Called after every frame the runner advances (the window draws here); false stops the run.
    std::function<bool(uint64_t frame)> afterFrame;
};

struct ScriptLine {
    int number = 0;
    std::string text;
    std::vector<std::string> args; // args[0] is the command
};

class ScenarioRunner {
  public:
    explicit ScenarioRunner(RunnerOptions options);
    int runFile(const std::string& path);
    int runText(const std::string& text, const std::string& name);
    // Without a script: a short demo session, printed as it happens.
    int runDemo();

    // Splits a line at spaces; double quotes group, with \" and \\ escapes. False on an open quote.
    static bool tokenize(const std::string& line, std::vector<std::string>& out, std::string& error);

    // What the commands of the table (RunnerCommands.h) ask of the runner.
    bool boot(const std::string& scene);
    void advance(long frames);
    double frameSeconds() const { return options_.dt; }
    bool stopped() const { return stopped_; } // the window was closed

  private:
    enum class Outcome { Ok, Failed, Unusable };
    Outcome execute(const ScriptLine& line);
    bool ensureStarted();
    void fail(const ScriptLine& line, const std::string& message);
    void unusable(const ScriptLine& line, const std::string& message);

    RunnerOptions options_;
    std::string scriptName_;
    bool started_ = false;
    int passed_ = 0;
    int failed_ = 0;
    bool stopped_ = false;
    double pacingWall_ = -1;
    double pacingSim_ = 0;
};

} // namespace engine
