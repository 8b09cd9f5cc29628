// Numbers in scene files go into fields only when they fit the field's type; anything else refuses the
// load at the value's file, line and column.
#include <gtest/gtest.h>

#include "platform/core/FieldTraits.h"
#include "platform/core/JsonDoc.h"

using namespace engine;

namespace {
enum class Gear { Low, High };

// Loads the value of {"v": ...} into a field of type T; the refusal message, or "" when it was taken.
template <class T> std::string loadInto(const std::string& value, T& field) {
    JsonDoc doc;
    std::string error;
    if (!parseJsonDoc("{\n  \"v\": " + value + "}", "numbers.json", doc, error)) return "parse: " + error;
    LoadContext ctx;
    ctx.doc = &doc;
    ctx.pointer = "/v";
    FieldTraits<T>::load(field, doc.root["v"], ctx);
    return ctx.firstError();
}

struct Case {
    const char* json;
    bool taken;
};
} // namespace

TEST(FieldNumbers, IntFieldsTakeWholeNumbersOfTheirRangeOnly) {
    // 2147483648 is one past the largest int. 4294967296 is 2 to the 32nd and would turn into 0 if
    // its upper bits were merely cut off. 1e3 is taken because the value counts, not the way it is
    // written.
    const Case cases[] = {{"4294967296", false}, {"1e300", false},      {"-1e300", false},
                          {"2147483648", false}, {"2.5", false},        {"18446744073709551615", false},
                          {"2147483647", true},  {"-2147483648", true}, {"1000", true},
                          {"1e3", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The 7 is a marker: a refused value must leave the field as it was, not zeroed or half
        // converted.
        int field = 7;
        std::string error = loadInto(c.json, field);
        EXPECT_EQ(error.empty(), c.taken) << error;
        if (!c.taken) {
            EXPECT_NE(error.find("numbers.json:2:"), std::string::npos) << error;
            EXPECT_EQ(field, 7);
        }
    }
    // Wrapped into 32 bits, -1 would become 4294967295, which is itself a proper value here, so
    // the sign has to be refused before conversion.
    uint32_t mask = 0;
    EXPECT_NE(loadInto("-1", mask), "");
    EXPECT_EQ(loadInto("4294967295", mask), "");
    EXPECT_EQ(mask, 4294967295u);
}

TEST(FieldNumbers, FloatsAndEnumsRefuseWhatTheirTypeCannotHold) {
    float f = 0;
    // The largest float is about 3.4028e38, so 3.4e38 still fits while 1e39 and 1e300 do not.
    EXPECT_NE(loadInto("1e300", f), "");
    EXPECT_EQ(loadInto("3.4e38", f), "");
    Vec3 v;
    // One component out of range is enough to refuse the whole vector.
    EXPECT_NE(loadInto("[1, 2, 1e39]", v), "");
    EXPECT_EQ(loadInto("[1, 2, 3e38]", v), "");
    Gear g = Gear::Low;
    // Cut to 32 bits this would be 0 and read as Low, a wrong gear without a message.
    EXPECT_NE(loadInto("4294967296", g), "");
    EXPECT_EQ(loadInto("1", g), "");
    EXPECT_EQ(g, Gear::High);
}

TEST(FieldNumbers, RunnerTextIntoFieldsFollowsTheSameRule) {
    // The taken column holds for the int field. The float field differs for 4294967296 and 2.5,
    // which it accepts, so its expectation is worked out in the loop.
    const struct {
        const char* text;
        bool taken;
    } cases[] = {{"4294967296", false}, {"nan", false}, {"inf", false}, {"-inf", false}, {"1e300", false},
                 {"2.5", false},        {"12", true},   {"-12", true},  {"+12", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int field = 7;
        EXPECT_EQ(FieldTraits<int>::set(field, Value::ofString(c.text)), c.taken);
        float f = 0;
        bool floatTaken = std::string(c.text) != "nan" &&
                          std::string(c.text).find("inf") == std::string::npos &&
                          std::string(c.text) != "1e300";
        EXPECT_EQ(FieldTraits<float>::set(f, Value::ofString(c.text)), floatTaken);
    }
}
