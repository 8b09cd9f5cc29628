// The news panel, the intro's probes and the market settings, played by racegame-sim against a real HTTP
// server on 127.0.0.1 that each test starts for itself.
#include <gtest/gtest.h>

#include "../../platform/net/TestServer.h"
#include "SimRun.h"

namespace {

// One scenario: how the server is started, the one setting passed to the simulator, and the script
// it plays. The name also becomes the test's name.
struct OnlineCase {
    const char* name;
    // `expand` works on `setting` only, so a "{base}" in these arguments reaches the server as
    // written.
    std::vector<std::string> serverArgs;
    // "{server}" becomes the server's address, "{closed}" an address where nothing listens.
    std::string setting;
    // One command a line. The script carries the expectations too, and the test judges it by the
    // simulator's exit code.
    std::string script;
};

// GoogleTest finds this overload by argument lookup and prints the name for a failing case;
// without it, it would dump the bytes of the struct.
void PrintTo(const OnlineCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the text by value and edits that copy, so the case table stays as it is.
std::string expand(std::string text, const TestServer& server) {
    auto replace = [&](const std::string& key, const std::string& value) {
        // The search starts from the beginning after each replacement, so every occurrence is
        // handled, but a value must not contain its own key or the loop would never end.
        for (size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, key.size(), value);
    };
    // The address is asked for with an empty path because the settings add their own, as in
    // {server}/flaky/2.
    replace("{server}", server.url(""));
    // A closed port is looked up for every case, also for those whose setting has no "{closed}".
    replace("{closed}", "http://127.0.0.1:" + std::to_string(TestServer::closedPort()));
    return text;
}

// The server is a local object, so it lives until the simulator has finished and stops when this
// function returns. The ASSERT leaves only this function, which is enough because the callers do
// nothing after it.
void play(const OnlineCase& c) {
    TestServer server(c.serverArgs);
    ASSERT_TRUE(server.running());
    SimResult r = runSim(c.script, {"--set", expand(c.setting, server)});
    // The simulator's output is attached, so a failure shows what the script met on its way.
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Two empty fixtures keep the scenarios in separate suites, so each test body is paired with its
// own table and either group can be run alone by filter.
class News : public ::testing::TestWithParam<OnlineCase> {};
class Probes : public ::testing::TestWithParam<OnlineCase> {};

// Shared by the cases that reach the server. The refused connection writes out its own setting
// with {closed} instead.
const char* const kNewsUrl = "news_url={server}/GetNews.php";

// The panel starts at full scale where the case shows that a reply leaves it alone.
const OnlineCase kNews[] = {
    {"ShowsThePanelGrowsWithThePictureAndOpensTheLink",
     {"--news", "1|{base}/picture.png|https://news.example/page"},
     kNewsUrl,
     R"(start Menu
until "#NewsChecker.Data[0]" == "1" 10
expect active NewsCanvas/ADSPanel true
expect NewsCanvas/ADSPanel.scale == 0,0,0
expect "NewsCanvas/ADSPanel/Img#Image.sprite" == null
until NewsCanvas/ADSPanel.scale == 1,1,0 10
expect "NewsCanvas/ADSPanel/Img#Image.sprite" == "sprite:"
click NewsCanvas/ADSPanel/Img
expect log "open-url https://news.example/page"
click NewsCanvas/ADSPanel/Close
expect NewsCanvas/ADSPanel.scale == 0,0,0
expect active NewsCanvas/ADSPanel true
)"},
    {"ZeroHidesThePanel",
     {"--news", "0"},
     kNewsUrl,
     R"(start Menu
set NewsCanvas/ADSPanel.scale 1,1,1
until active NewsCanvas/ADSPanel false 10
expect "#NewsChecker.Data[0]" == "0"
expect NewsCanvas/ADSPanel.scale == 0,0,0
)"},
    {"AnotherFlagChangesNothing",
     {"--news", "2|x|y"},
     kNewsUrl,
     R"(start Menu
set NewsCanvas/ADSPanel.scale 1,1,1
until "#NewsChecker.Data[2]" == "y" 10
frames 30
expect active NewsCanvas/ADSPanel true
expect NewsCanvas/ADSPanel.scale == 1,1,1
click NewsCanvas/ADSPanel/Img
expect nolog "open-url y"
)"},
    {"AnEmptyBodyChangesNothing",
     {"--news", ""},
     kNewsUrl,
     R"(start Menu
set NewsCanvas/ADSPanel.scale 1,1,1
until "#NewsChecker.Data[0]" == "" 10
frames 30
expect active NewsCanvas/ADSPanel true
expect NewsCanvas/ADSPanel.scale == 1,1,1
click NewsCanvas/ADSPanel/Img
expect nolog "open-url"
)"},
    {"AOneWithALineBreakIsNotAOne",
     {"--news", "1\n"},
     kNewsUrl,
     R"(start Menu
set NewsCanvas/ADSPanel.scale 1,1,1
until "#NewsChecker.Data[0]" ~ "1\s" 10
frames 30
expect active NewsCanvas/ADSPanel true
expect NewsCanvas/ADSPanel.scale == 1,1,1
)"},
    {"AnErrorStatusDeactivatesThePanel", {"--news-mode", "status500"}, kNewsUrl, R"(start Menu
until active NewsCanvas/ADSPanel false 10
expect "#NewsChecker.Data" == "[]"
)"},
    {"ARefusedConnectionDeactivatesThePanel", {}, "news_url={closed}/GetNews.php", R"(start Menu
until active NewsCanvas/ADSPanel false 10
expect "#NewsChecker.Data" == "[]"
)"},
    {"ABodyOverTheCapDeactivatesThePanel", {"--news-mode", "big"}, kNewsUrl, R"(start Menu
until active NewsCanvas/ADSPanel false 10
expect "#NewsChecker.Data" == "[]"
)"},
    {"AStreamedBodyOverTheCapDeactivatesThePanel", {"--news-mode", "stream"}, kNewsUrl, R"(start Menu
until active NewsCanvas/ADSPanel false 10
expect "#NewsChecker.Data" == "[]"
)"},
    {"APictureThatIsNotAnImageLeavesThePanelHidden",
     {"--news", "1|{base}/notimage.png|https://news.example/page"},
     kNewsUrl,
     R"(start Menu
until log "news picture not shown" 10
frames 10
expect active NewsCanvas/ADSPanel true
expect NewsCanvas/ADSPanel.scale == 0,0,0
expect "NewsCanvas/ADSPanel/Img#Image.sprite" == null
)"},
    {"AHugePictureIsRefusedAndLeavesThePanelHidden",
     {"--news", "1|{base}/huge.png|https://news.example/page"},
     kNewsUrl,
     R"(start Menu
until log "20000 x 20000 pixels refused" 10
frames 10
expect active NewsCanvas/ADSPanel true
expect NewsCanvas/ADSPanel.scale == 0,0,0
)"},
    {"AMissingPictureLeavesThePanelHidden",
     {"--news", "1|{base}/missing.png|https://news.example/page"},
     kNewsUrl,
     R"(start Menu
until log "news picture not shown" 10
expect NewsCanvas/ADSPanel.scale == 0,0,0
)"},
};

// A successful probe hides the panel (the scene shows it here); the menu then loads 5 s in.
const OnlineCase kProbes[] = {
    {"ASuccessfulProbeHidesThePanelAndLetsTheMenuLoad", {}, "probe_url={server}/text", R"(start
set IntroCanvas/Failed.active true
until active IntroCanvas/Failed false 5
expect active IntroCanvas/Loading true
run 4
expect scene Intro
until scene Menu 2
)"},
    {"ARefusedProbeShowsThePanelWhichHoldsTheLoad", {}, "probe_url={closed}/", R"(start
until active IntroCanvas/Failed true 5
expect active IntroCanvas/Loading false
run 12
expect scene Intro
expect active IntroCanvas/Failed true
expect "#IntroTimer.targetTime" < 0
)"},
    {"AnErrorStatusCountsAsNoConnection", {}, "probe_url={server}/status/500", R"(start
until active IntroCanvas/Failed true 5
run 7
expect scene Intro
)"},
    // Probes at 0 s and 5 s fail, the one at 10 s gets through.
    {"TheRepeatingProbeLetsTheMenuLoadOnceOneSucceeds", {}, "probe_url={server}/flaky/2", R"(start
until active IntroCanvas/Failed true 5
run 9
expect scene Intro
expect active IntroCanvas/Failed true
until scene Menu 3
)"},
};

// Returned unchanged, so case names must be unique and made of letters, digits and underscores.
std::string caseName(const ::testing::TestParamInfo<OnlineCase>& info) {
    return info.param.name;
}

} // namespace

// The parts join into names such as Online/News.Reply/ZeroHidesThePanel.
TEST_P(News, Reply) {
    play(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Online, News, ::testing::ValuesIn(kNews), caseName);

// These scripts begin with a bare `start`, without a scene name, and then expect the scene Intro.
TEST_P(Probes, Intro) {
    play(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Online, Probes, ::testing::ValuesIn(kProbes), caseName);

// The one slow case: the server takes the request and never answers, so the request ends at the 30 s
// timeout, in step with the wall clock; the menu keeps running meanwhile.
TEST(NewsSlow, AServerThatNeverAnswersTimesOutWhileTheMenuRuns) {
    // The name stays empty because no suite builds a test name from it. At 5 s the request is
    // still open, so the panel must be untouched and Data empty; the limit of 40 s leaves room
    // beyond the 30 s timeout.
    play({"", {"--news-mode", "hang"}, kNewsUrl, R"(start Menu
run 5
expect scene Menu
expect active NewsCanvas/ADSPanel true
expect "#NewsChecker.Data" == "[]"
until active NewsCanvas/ADSPanel false 40
)"});
}

// Both market tests call runSim directly, without a TestServer: the opened address is looked for
// in the log.
TEST(MarketSettings, TheSettingsChooseTheMarketAndItsPage) {
    // Addresses are set for both markets, so a wrong choice would show up in the log as the other
    // one. The market's value and the key of its address are spelled differently (bazzar and
    // bazaar), and both spellings matter.
    SimResult r = runSim(R"(start Menu
frames 1
expect active MarketCanvas/RateButton/CafeBadge true
expect active MarketCanvas/RateButton/MyketBadge false
click MarketCanvas/RateButton
expect log "open-url https://cafe.example/app/racegame"
expect nolog "myket.example"
)",
                         {"--set", "market=Cafebazzar", "--set",
                          "market_url_cafebazaar=https://cafe.example/app/racegame", "--set",
                          "market_url_myket=https://myket.example/app/racegame"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// "Bazaar" only resembles an accepted name, so a near match must not count. The scene's own badge
// is the one that the test above expects to be switched off, which shows there that the setting
// took effect.
TEST(MarketSettings, AnUnknownMarketKeepsTheScenesChoiceWithAMessage) {
    SimResult r = runSim(R"(start Menu
frames 1
expect log "names neither Myket nor Cafebazzar"
expect active MarketCanvas/RateButton/MyketBadge true
expect active MarketCanvas/RateButton/CafeBadge false
)",
                         {"--set", "market=Bazaar"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}
