// Editing a field's text by characters (Persian letters are one character each, whatever their bytes) and
// shaping Persian typed in logical order into the glyphs drawn from the left.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/TextEdit.h"
#include "platform/ui/TextShaper.h"

using namespace engine;

namespace {

TEST(TextEdit, KeysActOnCharactersAndTheSelection) {
    struct Case {
        const char* start;
        size_t limit;
        std::function<void(TextEdit&)> keys;
        const char* text;
        size_t caret;
        const char* selected;
    } cases[] = {
        {"12AB", 0, [](TextEdit& e) { e.insert("C"); }, "12ABC", 5, ""},
        {"12AB", 0, [](TextEdit& e) { e.home(false), e.insert("0"); }, "012AB", 1, ""},
        {"12AB", 0, [](TextEdit& e) { e.left(false), e.left(false), e.backspace(); }, "1AB", 1, ""},
        {"12AB", 0, [](TextEdit& e) { e.home(false), e.erase(); }, "2AB", 0, ""},
        {"12AB", 0, [](TextEdit& e) { e.left(true), e.left(true); }, "12AB", 2, "AB"},
        {"12AB", 0, [](TextEdit& e) { e.home(false), e.end(true), e.insert("x"); }, "x", 1, ""},
        {"12AB", 0, [](TextEdit& e) { e.left(true), e.left(false); }, "12AB", 3,
         ""}, // collapses to its start
        {"12AB", 0, [](TextEdit& e) { e.selectAll(), e.backspace(); }, "", 0, ""},
        {"12AB", 5, [](TextEdit& e) { e.insert("XYZ"); }, "12ABX", 5, ""},     // the limit cuts what is typed
        {"12AB", 0, [](TextEdit& e) { e.insert("a\tb\n"); }, "12ABab", 6, ""}, // control characters dropped
        {"ایران", 7, [](TextEdit& e) { e.left(false), e.backspace(), e.insert("ر"); }, "ایررن", 4, ""},
        {"ایران", 0, [](TextEdit& e) { e.home(false), e.right(true); }, "ایران", 1, "ا"},
        {"", 0, [](TextEdit& e) { e.backspace(), e.erase(), e.left(false); }, "", 0, ""},
    };
    for (const Case& c : cases) {
        TextEdit e;
        e.begin(c.start, c.limit);
        c.keys(e);
        EXPECT_EQ(e.text(), c.text) << c.start << " -> " << c.text;
        EXPECT_EQ(e.caret(), c.caret) << c.text;
        EXPECT_EQ(e.selected(), c.selected) << c.text;
    }
}

constexpr const char* kArabicFont = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";

TEST(TextShaper, PersianInLogicalOrderIsJoinedAndDrawnRightToLeft) {
    TextShaper shaper;
    ASSERT_TRUE(shaper.open(kArabicFont)) << "fonts-noto-core provides " << kArabicFont;
    // "salam": seen, lam, alef, meem. Lam and alef become one ligature; the first letter is drawn last.
    const ShapedLine line = shaper.shape("سلام");
    EXPECT_TRUE(line.rtl);
    ASSERT_EQ(line.glyphs.size(), 3u);
    EXPECT_EQ(line.glyphs.front().cluster, 3u); // meem, at the left
    EXPECT_EQ(line.glyphs.back().cluster, 0u);  // seen, at the right
    EXPECT_EQ(line.glyphs.back().codepoint, 0xFEB3u) << "seen in its initial form";
    EXPECT_EQ(line.glyphs[1].codepoint, 0xFEFCu) << "lam-alef, joined to the seen before it";
    for (const ShapedGlyph& g : line.glyphs) {
        EXPECT_NE(g.glyph, 0u) << "the font has a glyph for each";
        EXPECT_GT(g.advance, 0);
    }
    // The caret after the last letter typed stands at the left end; before the first, at the right end.
    EXPECT_EQ(TextShaper::glyphsLeftOfCaret(line, 4), 0u);
    EXPECT_EQ(TextShaper::glyphsLeftOfCaret(line, 0), 3u);
    EXPECT_EQ(TextShaper::glyphsLeftOfCaret(line, 1), 2u);
}

TEST(TextShaper, LatinAndDigitsKeepTheirOrderInsideAndBesideRightToLeftText) {
    TextShaper shaper;
    ASSERT_TRUE(shaper.open(kArabicFont));
    const ShapedLine mixed = shaper.shape("AB 12 سلام");
    EXPECT_FALSE(mixed.rtl) << "the first strong letter is Latin";
    EXPECT_EQ(mixed.visual.substr(0, 6), "AB 12 ");
    const ShapedLine plate = shaper.shape("ب 12");
    EXPECT_TRUE(plate.rtl);
    EXPECT_EQ(plate.visual.substr(0, 2), "12") << "digits read left to right, at the left of the letter";
}

TEST(TextShaper, OnlyLettersInLogicalOrderNeedShaping) {
    EXPECT_TRUE(TextShaper::needsShaping("پلاک"));
    EXPECT_TRUE(TextShaper::needsShaping("12 ب"));
    EXPECT_FALSE(TextShaper::needsShaping("START"));
    EXPECT_FALSE(
        TextShaper::needsShaping("\xEF\xBB\xBC\xEF\xBA\xB3")); // stored already in presentation forms
    EXPECT_FALSE(TextShaper::needsShaping(""));
}

} // namespace
