#pragma once
// Right-to-left text typed by players, made ready to draw: FriBidi finds the paragraph's direction and its
// runs, HarfBuzz shapes each right-to-left run with the font (joining forms, the lam-alef ligature), and the
// glyphs are given back as the presentation-form characters that the font maps to them, in the order they
// are drawn from the left. Texts stored already in presentation forms, and texts without Arabic-script
// letters, are drawn as they are.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ShapedGlyph {
    uint32_t glyph = 0;     // the font's glyph id (0 where the run was not shaped)
    uint32_t codepoint = 0; // the character drawn for it
    uint32_t cluster = 0;   // the first logical character it stands for
    int32_t advance = 0;    // in font units
    bool rtl = false;
};

struct ShapedLine {
    std::vector<ShapedGlyph> glyphs; // from the left, as drawn
    bool rtl = false;                // the paragraph's direction
    std::string visual;              // the glyphs' characters in UTF-8
};

class TextShaper {
  public:
    TextShaper();
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    // The font whose glyphs HarfBuzz picks (an Arabic font); false when it cannot be read.
    bool open(const std::string& fontPath);
    // Arabic-script letters in logical order (not presentation forms): what needs shaping.
    static bool needsShaping(std::string_view utf8);
    ShapedLine shape(std::string_view utf8) const;
    // How many glyphs, counted from the left, lie before the caret standing before logical character `caret`.
    static size_t glyphsLeftOfCaret(const ShapedLine& line, size_t caret);

  private:
    struct Font;
    std::unique_ptr<Font> font_;
};

} // namespace engine
