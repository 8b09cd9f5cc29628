/*
 * Checks the two steps that turn the body of a news reply into an action: the text is cut at the
 * bars, then the first field alone decides between Show, Hide and Keep.
 */
#include <gtest/gtest.h>

#include "frontend/NewsReply.h"

using Fields = std::vector<std::string>;

TEST(NewsReply, SplitsAtEveryBarAndKeepsEmptyFields) {
    // Nothing is trimmed, so "1\n" keeps its line break and the test below then expects Keep for
    // it.
    const std::pair<const char*, Fields> cases[] = {
        {"1|http://a/p.png|http://a/page", {"1", "http://a/p.png", "http://a/page"}},
        {"", {""}},
        {"|", {"", ""}},
        {"1||", {"1", "", ""}},
        {"1\n", {"1\n"}},
        {"0|a|b|c|d", {"0", "a", "b", "c", "d"}},
    };
    for (const auto& [body, fields] : cases)
        EXPECT_EQ(splitNewsReply(body), fields) << body;
}

TEST(NewsReply, OnlyAnExactFlagShowsOrHides) {
    // Later fields don't matter: {"1"} shows without picture or link. The empty list has no first
    // field to read.
    const std::pair<Fields, NewsAction> cases[] = {
        {{"1", "x", "y"}, NewsAction::Show},
        {{"1"}, NewsAction::Show},
        {{"0"}, NewsAction::Hide},
        {{"1\n"}, NewsAction::Keep},
        {{" 1"}, NewsAction::Keep},
        {{"2", "x", "y"}, NewsAction::Keep},
        {{""}, NewsAction::Keep},
        {{}, NewsAction::Keep},
        {{"01"}, NewsAction::Keep},
    };
    for (const auto& [fields, action] : cases)
        EXPECT_EQ(newsActionFor(fields), action);
}
