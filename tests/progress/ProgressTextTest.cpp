// Saved-progress keys and the number texts of the labels: tables of cases.
#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "progress/FirstRun.h"
#include "progress/NumberText.h"
#include "progress/PrefKeys.h"

using progress::Key;
using progress::NumberText;

// The index leads in per-car keys, stands between word and item in none, and follows the word in
// wordCar keys. Item keys wrap the word: car 10 with item 11 gives 10SpoilerLock11. A negative
// index is written with its sign.
TEST(PrefKeys, PerCarKeysPutTheIndexWhereTheGameDoes) {
    struct Case {
        Key key;
        const char* expected;
    } cases[] = {
        {Key::car(3, progress::kLastRims), "3LastRims"},
        {Key::car(0, progress::kPelak), "0Pelak"},
        {Key::car(12, progress::kColorPackUnlocked), "12ColorPackUnlocked"},
        {Key::carItem(3, progress::kRimsLock, 2), "3RimsLock2"},
        {Key::carItem(10, progress::kSpoilerLock, 11), "10SpoilerLock11"},
        {Key::wordCar(progress::kCarLock, 4), "CarLock4"},
        {Key::wordCar(progress::kMaxSpeed, 0), "maxspeed0"},
        {Key::wordCar(progress::kEngineTorque, 9), "engineTorque9"},
        {Key::named(progress::kLevelTimePrefix, "7"), "LevelTime7"},
        {Key::car(-1, progress::kSusF), "-1SusF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.key.view(), c.expected);
}

TEST(PrefKeys, AKeyLongerThanItsBufferIsCutNotOverrun) {
    // The index and the word come to 103 characters. The tail is what gets cut, so the car index
    // at the front survives.
    const std::string longWord(100, 'x');
    Key k = Key::car(123, longWord);
    EXPECT_EQ(k.view().size(), Key::kCapacity);
    EXPECT_EQ(k.view().substr(0, 4), "123x");
}

// Whole values carry no decimal point and no exponent, even at ten million, and negative zero
// loses its sign. Sums such as 0.25 + 0.05 + 0.05, times 100, must read 35 despite float error.
TEST(NumberText, FloatsReadAsThePlatformShowsThem) {
    struct Case {
        float value;
        const char* expected;
    } cases[] = {
        {3000, "3000"},      {2.5f, "2.5"},
        {-1000, "-1000"},    {0, "0"},
        {-0.0f, "0"},        {100000, "100000"},
        {20000, "20000"},    {1e7f, "10000000"},
        {0.35f * 100, "35"}, {(0.25f + 0.05f + 0.05f) * 100, "35"},
        {-90.5f, "-90.5"},   {1234567, "1234567"},
        {0.1f, "0.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText::of(c.value).view(), c.expected) << c.value;
}

TEST(NumberText, IntsPrefixesAndOneDecimal) {
    EXPECT_EQ(NumberText::of(15).view(), "15");
    EXPECT_EQ(NumberText::of(-2).view(), "-2");
    EXPECT_EQ(NumberText::withPrefix("+", 15).view(), "+15");
    // The prefix is copied as it is, and the number still brings its own minus sign.
    EXPECT_EQ(NumberText::withPrefix("+", -100.0f).view(), "+-100");
    EXPECT_EQ(NumberText::oneDecimal(20000.0f / 2500).view(), "8.0");
    EXPECT_EQ(NumberText::oneDecimal(20000.0f / 5000).view(), "4.0");
    // The quotient is 7.142..., so the second decimal rounds down.
    EXPECT_EQ(NumberText::oneDecimal(20000.0f / 2800).view(), "7.1");
    // A value that rounds to zero must not keep its minus sign.
    EXPECT_EQ(NumberText::oneDecimal(-0.01f).view(), "0.0");
    // exact halves round away from zero; a float just under a half does not
    EXPECT_EQ(NumberText::oneDecimal(0.25f).view(), "0.3");
    EXPECT_EQ(NumberText::oneDecimal(2.75f).view(), "2.8");
    EXPECT_EQ(NumberText::oneDecimal(-0.25f).view(), "-0.3");
    // Multiplying by ten in float would round this up to exactly 3.5 and give 0.4, so the half has
    // to be judged in higher precision.
    EXPECT_EQ(NumberText::oneDecimal(0.35f).view(), "0.3"); // 0.3499999940...
    EXPECT_EQ(NumberText::oneDecimal(36.0f).view(), "36.0");
}

TEST(FirstRun, GuestNamesAreGuestAndANumberBelow99999) {
    EXPECT_EQ(progress::guestName(4711), "Guest4711");
    EXPECT_EQ(progress::guestName(0), "Guest0");
    // A fixed seed makes the 2000 draws repeatable; they sample the range, whose top is 99998.
    engine::Random::seed(3);
    for (int i = 0; i < 2000; ++i) {
        int n = progress::drawGuestNumber();
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 99998);
    }
}
