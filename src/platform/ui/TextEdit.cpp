/*
 * Edits UTF-8 text while caret, anchor, length and limit are all counted in characters; byteAt
 * converts them to byte offsets wherever the string is cut. Deletions go through eraseRange, which
 * also collapses the selection, and single caret moves go through moveTo, which keeps the caret
 * within the text.
 */
#include "platform/ui/TextEdit.h"

#include <algorithm>

#include "platform/ui/InputField.h"

namespace engine {

void TextEdit::begin(std::string text, size_t limit) {
    limit_ = limit;
    text_ = limit > 0 ? truncateCharacters(text, limit) : std::move(text);
    length_ = countCharacters(text_);
    caret_ = anchor_ = length_;
}

size_t TextEdit::byteAt(size_t character) const {
    size_t chars = 0;
    // Bytes of the form 10xxxxxx continue a character, so only the others are counted: in "éa" (3
    // bytes) character 1 starts at byte 2.
    for (size_t i = 0; i < text_.size(); ++i)
        if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) {
            if (chars == character) return i;
            ++chars;
        }
    // A position at the end maps to the byte size, so text can be appended there.
    return text_.size();
}

void TextEdit::eraseRange(size_t from, size_t to) {
    if (from >= to) return;
    const size_t b0 = byteAt(from), b1 = byteAt(to);
    text_.erase(b0, b1 - b0);
    length_ -= to - from;
    caret_ = anchor_ = from;
}

void TextEdit::insert(std::string_view typed) {
    std::string clean;
    for (char c : typed)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
    // The selection goes first, so the room it frees counts towards the limit.
    eraseRange(std::min(caret_, anchor_), std::max(caret_, anchor_));
    size_t add = countCharacters(clean);
    // With limit 5 and 4 characters present, typing 3 keeps only the first.
    if (limit_ > 0 && length_ + add > limit_) {
        add = limit_ > length_ ? limit_ - length_ : 0;
        clean = truncateCharacters(clean, add);
    }
    text_.insert(byteAt(caret_), clean);
    length_ += add;
    caret_ = anchor_ = caret_ + add;
}

void TextEdit::backspace() {
    if (hasSelection())
        eraseRange(std::min(caret_, anchor_), std::max(caret_, anchor_));
    else if (caret_ > 0)
        eraseRange(caret_ - 1, caret_);
}

void TextEdit::erase() {
    if (hasSelection())
        eraseRange(std::min(caret_, anchor_), std::max(caret_, anchor_));
    else if (caret_ < length_)
        eraseRange(caret_, caret_ + 1);
}

void TextEdit::moveTo(size_t character, bool select) {
    caret_ = std::min(character, length_);
    if (!select) anchor_ = caret_;
}

void TextEdit::left(bool select) {
    // Without shift, a selection collapses to its start.
    if (!select && hasSelection()) return moveTo(std::min(caret_, anchor_), false);
    moveTo(caret_ > 0 ? caret_ - 1 : 0, select);
}

void TextEdit::right(bool select) {
    if (!select && hasSelection()) return moveTo(std::max(caret_, anchor_), false);
    // One past the end is fine here, as moveTo clamps it to length_.
    moveTo(caret_ + 1, select);
}

void TextEdit::home(bool select) {
    moveTo(0, select);
}

void TextEdit::end(bool select) {
    moveTo(length_, select);
}

void TextEdit::selectAll() {
    anchor_ = 0;
    caret_ = length_;
}

std::string TextEdit::selected() const {
    const size_t b0 = byteAt(std::min(caret_, anchor_)), b1 = byteAt(std::max(caret_, anchor_));
    return text_.substr(b0, b1 - b0);
}

} // namespace engine
