#include "platform/ui/TextShaper.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

// The character starting at s[i]; i moves past it.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
    uint32_t c = static_cast<unsigned char>(s[i++]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
    while (extra-- > 0 && i < s.size())
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return c;
}

void decode(std::string_view s, std::vector<uint32_t>& out) {
    size_t i = 0;
    while (i < s.size())
        out.push_back(nextCodepoint(s, i));
}

void encode(uint32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

struct Run {
    size_t start, end; // logical characters
    FriBidiLevel level;
};

} // namespace

struct TextShaper::Font {
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    std::unordered_map<uint32_t, uint32_t> charOfGlyph; // presentation forms first, then the letters
    ~Font() {
        if (font) hb_font_destroy(font);
        if (face) hb_face_destroy(face);
        if (blob) hb_blob_destroy(blob);
    }
};

TextShaper::TextShaper() = default;
TextShaper::~TextShaper() = default;

bool TextShaper::open(const std::string& fontPath) {
    auto f = std::make_unique<Font>();
    f->blob = hb_blob_create_from_file_or_fail(fontPath.c_str());
    if (!f->blob) return false;
    f->face = hb_face_create(f->blob, 0);
    f->font = hb_font_create(f->face);
    if (hb_face_get_glyph_count(f->face) == 0) return false;
    auto add = [&](uint32_t from, uint32_t to) {
        for (uint32_t c = from; c <= to; ++c) {
            hb_codepoint_t g;
            if (hb_font_get_nominal_glyph(f->font, c, &g)) f->charOfGlyph.emplace(g, c);
        }
    };
    add(0xFE70, 0xFEFF); // presentation forms B: the joining forms of the letters
    add(0xFB50, 0xFDFF); // presentation forms A: Persian letters, ligatures
    add(0x0600, 0x06FF);
    add(0x0020, 0x007E);
    font_ = std::move(f);
    return true;
}

bool TextShaper::needsShaping(std::string_view utf8) {
    // Asked of every label drawn in every frame: read in place, without a copy.
    size_t i = 0;
    while (i < utf8.size()) {
        const uint32_t c = nextCodepoint(utf8, i);
        if (c >= 0x0590 && c <= 0x08FF) return true; // Hebrew, Arabic and their supplements, in logical order
    }
    return false;
}

ShapedLine TextShaper::shape(std::string_view utf8) const {
    ShapedLine line;
    std::vector<uint32_t> u;
    decode(utf8, u);
    const auto n = static_cast<FriBidiStrIndex>(u.size());
    if (n == 0) return line;
    std::vector<FriBidiCharType> types(u.size());
    std::vector<FriBidiBracketType> brackets(u.size());
    std::vector<FriBidiLevel> levels(u.size());
    fribidi_get_bidi_types(u.data(), n, types.data());
    fribidi_get_bracket_types(u.data(), n, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()))
        std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
    line.rtl = FRIBIDI_IS_RTL(base);

    std::vector<Run> runs;
    for (size_t i = 0; i < u.size();) {
        size_t j = i + 1;
        while (j < u.size() && levels[j] == levels[i])
            ++j;
        runs.push_back({i, j, levels[i]});
        i = j;
    }
    // Reorder the runs for display: from the highest level down to the lowest odd one, every stretch of
    // runs at that level or above is reversed.
    // FriBidiLevel is a signed char: count in int, or 255 would read as -1.
    int high = 0, lowOdd = 255;
    for (const Run& r : runs) {
        high = std::max(high, int{r.level});
        if (r.level % 2) lowOdd = std::min(lowOdd, int{r.level});
    }
    for (int lv = high; lv >= lowOdd && lv > 0; --lv)
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < lv) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < runs.size() && runs[j].level >= lv)
                ++j;
            std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
            i = j;
        }

    hb_buffer_t* buf = font_ ? hb_buffer_create() : nullptr;
    for (const Run& r : runs) {
        const bool rtl = r.level % 2;
        if (!rtl || !buf) {
            // Left-to-right stretches (Latin, digits) are drawn character by character; a right-to-left
            // stretch without a font is at least put in display order.
            for (size_t k = 0; k < r.end - r.start; ++k) {
                const size_t i = rtl ? r.end - 1 - k : r.start + k;
                uint32_t c = u[i];
                if (rtl) fribidi_get_mirror_char(c, &c);
                line.glyphs.push_back({0, c, static_cast<uint32_t>(i), 0, rtl});
            }
            continue;
        }
        hb_buffer_clear_contents(buf);
        for (size_t i = r.start; i < r.end; ++i)
            hb_buffer_add(buf, u[i], static_cast<unsigned>(i));
        hb_buffer_set_content_type(buf, HB_BUFFER_CONTENT_TYPE_UNICODE);
        hb_buffer_set_direction(buf, HB_DIRECTION_RTL);
        hb_buffer_set_script(buf, HB_SCRIPT_ARABIC);
        hb_buffer_set_language(buf, hb_language_from_string("fa", -1));
        hb_shape(font_->font, buf, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        for (unsigned g = 0; g < count; ++g) {
            auto it = font_->charOfGlyph.find(info[g].codepoint);
            // A glyph the font maps to no character (a mark placed on its base) falls back to the letter.
            const uint32_t c = it != font_->charOfGlyph.end() ? it->second : u[info[g].cluster];
            line.glyphs.push_back({info[g].codepoint, c, info[g].cluster, pos[g].x_advance, true});
        }
    }
    if (buf) hb_buffer_destroy(buf);
    for (const ShapedGlyph& g : line.glyphs)
        encode(g.codepoint, line.visual);
    return line;
}

size_t TextShaper::glyphsLeftOfCaret(const ShapedLine& line, size_t caret) {
    const auto& gs = line.glyphs;
    if (gs.empty()) return 0;
    if (caret == 0) return line.rtl ? gs.size() : 0;
    // The caret follows the glyph of the character before it: on its left side when that glyph runs
    // right to left, on its right side otherwise.
    const uint32_t before = static_cast<uint32_t>(caret - 1);
    size_t best = gs.size();
    for (size_t i = 0; i < gs.size(); ++i) {
        if (gs[i].cluster > before) continue;
        if (best == gs.size() || gs[i].cluster > gs[best].cluster) best = i;
    }
    if (best == gs.size()) return line.rtl ? gs.size() : 0;
    return gs[best].rtl ? best : best + 1;
}

} // namespace engine
