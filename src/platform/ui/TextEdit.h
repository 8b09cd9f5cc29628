#pragma once
// The text being edited in a field: UTF-8 text, a caret and a selection, counted in characters. Pure: the
// event system feeds it keys and typed text, the window draws it.
#include <string>
#include <string_view>

namespace engine {

class TextEdit {
  public:
    void begin(std::string text, size_t limit); // caret at the end, nothing selected; 0: no limit
    const std::string& text() const { return text_; }
    size_t caret() const { return caret_; }
    size_t anchor() const { return anchor_; } // the other end of the selection (== caret: none)
    bool hasSelection() const { return caret_ != anchor_; }
    size_t length() const { return length_; }

    // Replaces the selection with `typed` (control characters dropped); what passes the limit is cut.
    void insert(std::string_view typed);
    void backspace();
    void erase(); // the Delete key
    // Caret moves; with `select` the selection grows from where it started.
    void left(bool select);
    void right(bool select);
    void home(bool select);
    void end(bool select);
    void selectAll();
    std::string selected() const;

  private:
    size_t byteAt(size_t character) const;
    void eraseRange(size_t from, size_t to); // characters
    void moveTo(size_t character, bool select);

    std::string text_;
    size_t caret_ = 0, anchor_ = 0, length_ = 0, limit_ = 0;
};

} // namespace engine
