// Hostile scripts: a number argument that is not finite or does not fit what it goes into is refused
// before it reaches the game (exit 2 with the line), and long texts match regular expressions in full
// without harm.
#include <gtest/gtest.h>

#include "SimRun.h"

namespace {

struct ScriptCase {
    const char* line; // the line under test; it is line 3 of the script
    int exitCode;
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.line;
}

SimResult runLines(const std::string& lines) {
    return runSim(lines, {"--assets", RACEGAME_TEST_DATA "/assets"});
}

struct RefusedNumber : ::testing::TestWithParam<ScriptCase> {};

} // namespace

TEST_P(RefusedNumber, IsAnUnusableLine) {
    const ScriptCase& c = GetParam();
    SimResult r =
        runLines(std::string("start SampleSim\nframes 1\n") + c.line + "\nexpect scene SampleSim\n");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    if (c.exitCode == 2) {
        EXPECT_NE(r.output.find("case.scn:3: "), std::string::npos) << r.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runner, RefusedNumber,
    ::testing::Values(
        // frames and time
        ScriptCase{"frames 1e300", 2}, ScriptCase{"frames -1", 2}, ScriptCase{"frames 2.5", 2},
        ScriptCase{"frames nan", 2}, ScriptCase{"frames 3000000000", 2}, ScriptCase{"run inf", 2},
        ScriptCase{"run nan", 2}, ScriptCase{"run 1e300", 2}, ScriptCase{"run 0.05", 0},
        ScriptCase{"until scene Nowhere nan", 2}, ScriptCase{"until scene Nowhere inf", 2},
        ScriptCase{"until scene Nowhere -1", 2}, ScriptCase{"until scene SampleSim 0.5", 0},
        // seed and the store
        ScriptCase{"seed 1e20", 2}, ScriptCase{"seed -1", 2}, ScriptCase{"seed 4294967295", 0},
        ScriptCase{"prefs set a int 1e20", 2}, ScriptCase{"prefs set a int 2147483648", 2},
        ScriptCase{"prefs set a int -2147483648", 0}, ScriptCase{"prefs set a int 2.5", 2},
        ScriptCase{"prefs set a float 1e300", 2}, ScriptCase{"prefs set a float nan", 2},
        ScriptCase{"prefs set a float -inf", 2},
        // pointer, mouse, touch, axes, widgets
        ScriptCase{"mouse 1e300 down", 2}, ScriptCase{"mouse 1 down", 0}, ScriptCase{"mouse wheel nan", 2},
        ScriptCase{"pointer nan 0", 2}, ScriptCase{"pointer 0 1e39", 2},
        ScriptCase{"touch 1e300 0 0 down", 2}, ScriptCase{"touch 0 1e300 0 down", 2},
        ScriptCase{"touch 0 0 inf move", 2}, ScriptCase{"touch 0 10 20 down", 0},
        ScriptCase{"axis Horizontal inf", 2}, ScriptCase{"slide Canvas/Volume nan", 2},
        // set and call into an int field
        ScriptCase{"set \"Holder#SampleProbe.value\" 4294967296", 2},
        ScriptCase{"set \"Holder#SampleProbe.value\" 1e300", 2},
        ScriptCase{"set \"Holder#SampleProbe.value\" nan", 2},
        ScriptCase{"set \"Holder#SampleProbe.value\" 2.5", 2},
        ScriptCase{"set \"Holder#SampleProbe.list[0]\" 1e300", 2},
        ScriptCase{"set \"Holder#SampleProbe.value\" -2147483648", 0},
        ScriptCase{"set \"Holder#SampleProbe.nothing\" 1", 1},
        ScriptCase{"call \"Holder#SampleProbe.Add\" 4294967296", 2},
        ScriptCase{"call \"Holder#SampleProbe.Add\" inf", 2},
        ScriptCase{"call \"Holder#SampleProbe.Add\" 2", 0}, ScriptCase{"set Target.position.y 1e39", 2},
        ScriptCase{"set Target.position.q 1", 1}));

TEST(RunnerRegex, LongTextsMatchInFullWithoutCrashing) {
    std::string text(65536, 'a');
    text[40000] = 'b';
    struct Case {
        std::string op, pattern;
        int exitCode;
    } cases[] = {
        {"~", ".*", 0},     {"~", "(a|b)*", 0}, {"~", "a*ba*", 0}, {"~", "a*", 1},
        {"~", "(a*)*c", 1}, {"~", "a", 1},      {"==", "a", 1},    {"~", "(", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        SimResult r = runLines("start SampleSim\nset \"Holder#SampleProbe.text\" \"" + text +
                               "\"\nexpect \"Holder#SampleProbe.text\" " + c.op + " \"" + c.pattern + "\"\n");
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output.substr(0, 400);
    }
    // Full-match semantics on a short text too: a prefix or a part does not match.
    SimResult part = runLines("start SampleSim\nset \"Holder#SampleProbe.text\" Guest12\n"
                              "expect \"Holder#SampleProbe.text\" ~ \"Guest[0-9]\"\n");
    EXPECT_EQ(part.exitCode, 1) << part.output;
}
