// The console keeps its most recent lines in a ring and prints by level.
#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include "platform/core/Log.h"

using engine::Log;
using engine::LogLevel;

namespace {
// The log is shared by the whole test program, so lines and echo settings would leak from one test
// into the next. Echo is off by default here to keep thousands of lines off the console, and
// TearDown puts echo and level back.
struct LogTest : ::testing::Test {
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override {
        Log::clear();
        Log::setEcho(true);
        Log::setEchoLevel(LogLevel::Info);
    }
};
} // namespace

TEST_F(LogTest, ALongRunKeepsTheRecentLinesAndCountsTheDroppedOnes) {
    // Three full rounds and 7 more leave the oldest kept line in the middle of a round. With a
    // ring of 1000 that is 3007 lines: 2007 are dropped, and races 2007 to 3006 remain.
    const size_t total = Log::kKeptLines * 3 + 7;
    for (size_t i = 0; i < total; ++i)
        Log::info("race " + std::to_string(i) + " finished");
    EXPECT_EQ(Log::droppedLines(), total - Log::kKeptLines);
    auto kept = Log::lines();
    ASSERT_EQ(kept.size(), Log::kKeptLines);
    EXPECT_EQ(kept.front().text, "race " + std::to_string(total - Log::kKeptLines) + " finished");
    EXPECT_EQ(kept.back().text, "race " + std::to_string(total - 1) + " finished");
    // The space after the number ends it; without it "race 200" would also be found in "race
    // 2007".
    EXPECT_TRUE(Log::contains("race " + std::to_string(total - 1) + " "));
    EXPECT_FALSE(Log::contains("race 0 "));
    EXPECT_FALSE(Log::contains("race " + std::to_string(total - Log::kKeptLines - 1) + " "));
}

TEST_F(LogTest, AFullRingTakesNewLinesOfKnownLengthWithoutAllocating) {
    // The ring is filled before counting starts. Both texts have the same length, so the storage a
    // line leaves behind can hold the one that replaces it.
    for (size_t i = 0; i < Log::kKeptLines; ++i)
        Log::info("lap time 01:02.345 on the long city loop");
    testsupport::startCounting();
    for (int i = 0; i < 1000; ++i)
        Log::info("lap time 01:02.346 on the long city loop");
    // Counting ends before the check, so that what the test framework allocates is not counted.
    testsupport::stopCounting();
    EXPECT_EQ(testsupport::counted(), 0);
}

TEST_F(LogTest, DebugLinesAreKeptButPrintedOnlyAtTheDebugLevel) {
    // The warning needs no column of its own, as it is printed at each of the three levels.
    struct Case {
        LogLevel least;
        bool debugShown, infoShown;
    } cases[] = {
        {LogLevel::Debug, true, true}, {LogLevel::Info, false, true}, {LogLevel::Warning, false, false}};
    for (const auto& c : cases) {
        Log::clear();
        Log::setEcho(true);
        Log::setEchoLevel(c.least);
        testing::internal::CaptureStdout();
        Log::debug("CurCar 3");
        Log::info("race started");
        Log::warning("no car tagged");
        // Standard output is taken back before the first check; otherwise a failure message would
        // end up in the captured text.
        std::string out = testing::internal::GetCapturedStdout();
        SCOPED_TRACE(out);
        EXPECT_EQ(out.find("[debug] CurCar 3") != std::string::npos, c.debugShown);
        EXPECT_EQ(out.find("race started") != std::string::npos, c.infoShown);
        EXPECT_NE(out.find("[warn] no car tagged"), std::string::npos);
        EXPECT_TRUE(Log::contains("CurCar 3"));
    }
}
