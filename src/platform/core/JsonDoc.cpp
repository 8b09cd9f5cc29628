/*
 * Reads JSON at two costs. parseJsonDoc first runs nlohmann's SAX parser into PlainBuilder, which
 * keeps no positions. If that fails, parseTracked reads the same text into Builder while
 * CountingIterator publishes the read position through a shared cursor, so the error gets a line
 * and column. For a document that parsed, JsonDoc::where runs the tracked reading on its first
 * call and keeps the offsets for later ones. Both builders have to accept and refuse the same
 * texts, nesting limit included, or the second reading would not find the error of the first.
 */
#include "platform/core/JsonDoc.h"

#include "platform/core/Asset.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace engine {
namespace {

// Scans from the top, which is enough for the single position of a parse error; the overload below
// serves repeated lookups. Offset 0 is 1:1, and an offset beyond the text stops at its end.
void lineColumn(const std::string& text, size_t offset, size_t& line, size_t& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column; // count characters, not UTF-8 continuation bytes
        }
    }
}

void lineColumn(const std::string& text, std::vector<size_t>& starts, size_t offset, size_t& line,
                size_t& column) {
    if (starts.empty()) {
        starts.push_back(0);
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') starts.push_back(i + 1);
    }
    offset = std::min(offset, text.size());
    // The first start is 0, so upper_bound cannot return begin() and the step back stays inside
    // the vector.
    auto it = std::upper_bound(starts.begin(), starts.end(), offset) - 1;
    line = static_cast<size_t>(it - starts.begin()) + 1;
    column = 1;
    for (size_t i = *it; i < offset; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
}

// A character iterator that publishes how far the parser has read.
class CountingIterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    CountingIterator() = default;
    // With a null cursor the iterator moves without publishing, as for the end iterator in
    // parseTracked. Copies share the cursor, which shows the position of the copy advanced last.
    CountingIterator(const char* p, const char** cursor) : p_(p), cursor_(cursor) {}
    reference operator*() const { return *p_; }
    CountingIterator& operator++() {
        ++p_;
        if (cursor_) *cursor_ = p_;
        return *this;
    }
    CountingIterator operator++(int) {
        auto t = *this;
        ++*this;
        return t;
    }
    bool operator==(const CountingIterator& o) const { return p_ == o.p_; }
    bool operator!=(const CountingIterator& o) const { return p_ != o.p_; }

  private:
    const char* p_ = nullptr;
    const char** cursor_ = nullptr;
};

// Builds the document and records where each value starts.
class Builder : public nlohmann::json_sax<Json> {
  public:
    // Keeps references and the address of the cursor, so all four arguments must outlive the
    // parse. Entries are added to offsets without clearing it first.
    Builder(Json& root, std::unordered_map<std::string, size_t>& offsets, const char** cursor,
            const char* begin)
        : root_(root), offsets_(offsets), cursor_(cursor), begin_(begin) {}

    bool null() override { return value(Json(nullptr)); }
    bool boolean(bool v) override { return value(Json(v)); }
    bool number_integer(number_integer_t v) override { return number(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return number(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return number(Json(v)); }
    bool string(string_t& v) override { return value(Json(v)); }
    bool binary(binary_t&) override { return value(Json(nullptr)); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    // The key waits in the innermost frame until its value arrives; place then uses it for both
    // the slot and the pointer.
    bool key(string_t& k) override {
        frames_.back().key = k;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        errorOffset = position;
        errorText = ex.what();
        return false;
    }

    size_t errorOffset = 0;
    std::string errorText;
    bool tooDeep = false;

  private:
    // One open object or array: where it lives in the document, its own pointer and, for an
    // object, the key read last.
    struct Frame {
        Json* container;
        std::string pointer;
        std::string key;
    };
    // Counts the bytes the parser has consumed, so a string is recorded just past its closing
    // quote and a container just past its opening bracket.
    size_t offset() const { return static_cast<size_t>(*cursor_ - begin_); }

    // Places v into the current container and returns where it now lives.
    Json* place(Json v, std::string& pointer) {
        if (frames_.empty()) {
            root_ = std::move(v);
            pointer = "";
            return &root_;
        }
        Frame& f = frames_.back();
        if (f.container->is_object()) {
            // Keys go in unescaped, so a pointer given to where matches if it was built the same
            // way.
            pointer = f.pointer + "/" + f.key;
            // A repeated key finds the same slot: the later value and its offset replace the
            // earlier ones.
            auto& slot = (*f.container)[f.key];
            slot = std::move(v);
            return &slot;
        }
        // The size before the append is the new element's index: the third element of /objects
        // gets /objects/2.
        pointer = f.pointer + "/" + std::to_string(f.container->size());
        f.container->push_back(std::move(v));
        return &f.container->back();
    }
    bool value(Json v) {
        std::string pointer;
        place(std::move(v), pointer);
        offsets_[pointer] = offset();
        return true;
    }
    // The parser knows a number has ended only when it has read the character after it: a number at the
    // end of a line would otherwise be placed on the next one.
    bool number(Json v) {
        std::string pointer;
        place(std::move(v), pointer);
        // For "[12]" the parser has already read the bracket, so the offset is 4; index 3 holds no
        // number character and it drops to 3. When the text ends with the number, as in "12", the
        // last character read is a digit and nothing is taken off.
        size_t at = offset();
        if (at > 0 && !std::strchr("0123456789.eE+-", begin_[at - 1])) --at;
        offsets_[pointer] = at;
        return true;
    }
    bool open(Json v) {
        // frames_ holds the containers already open, so the 64th level is accepted and the 65th
        // refused. Returning false here stops the parser without a call to parse_error, hence the
        // error fields are filled by hand.
        if (frames_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
            tooDeep = true;
            errorOffset = offset();
            errorText = "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        std::string pointer;
        Json* where = place(std::move(v), pointer);
        offsets_[pointer] = offset();
        frames_.push_back({where, pointer, {}});
        return true;
    }
    // Popping is enough, since open already stored the container in its parent.
    bool close() {
        frames_.pop_back();
        return true;
    }

    Json& root_;
    std::unordered_map<std::string, size_t>& offsets_;
    const char** cursor_;
    const char* begin_;
    // Containers are only appended to while they are open; an array's earlier elements are never
    // referenced again, so moving them on growth is harmless.
    std::vector<Frame> frames_;
};

// The plain document builder with the nesting limit: the fast first reading of every file.
class PlainBuilder {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;
    // The false turns exceptions off: bad text makes the parse return false instead of throwing.
    explicit PlainBuilder(Json& root) : dom_(root, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return dom_.number_float(v, s); }
    bool string(string_t& v) { return dom_.string(v); }
    bool binary(binary_t& v) { return dom_.binary(v); }
    // The depth is raised before the test, which gives the same limit as Builder::open. The &&
    // keeps a refused container from reaching dom_.
    bool start_object(std::size_t n) { return ++depth_ <= kMaxJsonDepth && dom_.start_object(n); }
    bool key(string_t& k) { return dom_.key(k); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return ++depth_ <= kMaxJsonDepth && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    // Keeps no message, because parseTracked reads the text again to make one.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  private:
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int depth_ = 0;
};

// Reads `text` with positions; false with "file:line:column: message" in error.
bool parseTracked(const std::string& text, const std::string& file, Json& root,
                  std::unordered_map<std::string, size_t>& offsets, std::string& error) {
    const char* begin = text.data();
    const char* cursor = begin;
    Builder builder(root, offsets, &cursor, begin);
    CountingIterator first(begin, &cursor), last(begin + text.size(), nullptr);
    // The last argument asks for strict parsing: anything but whitespace after the value is an
    // error.
    if (Json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true)) return true;
    size_t line, col;
    lineColumn(text, builder.errorOffset, line, col);
    // A text without "syntax error", such as the nesting message, goes through unchanged.
    std::string what = builder.errorText;
    // Keep nlohmann's explanation but drop its own "[json.exception...]" prefix and position.
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    error = file + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + what;
    return false;
}

} // namespace

std::string JsonDoc::where(const std::string& pointer) const {
    if (!offsetsRead) {
        // Set before the reading, so one that fails is not repeated on every call.
        offsetsRead = true;
        // If the text is still empty after this, no offsets are recorded and lookups end at
        // file:1:1.
        if (textInFile && text.empty()) readTextFile(file, text);
        Json again;
        std::string ignored;
        parseTracked(text, file, again, offsets, ignored);
    }
    std::string p = pointer;
    // Each miss drops the last segment: /objects/2/name, then /objects/2, /objects and finally the
    // empty pointer of the root.
    while (true) {
        auto it = offsets.find(p);
        if (it != offsets.end()) {
            size_t line, col;
            lineColumn(text, lineStarts, it->second, line, col);
            return file + ":" + std::to_string(line) + ":" + std::to_string(col);
        }
        if (p.empty()) return file + ":1:1";
        p = p.substr(0, p.rfind('/'));
    }
}

bool parseJsonDoc(std::string text, const std::string& file, JsonDoc& out, std::string& error) {
    out.file = file;
    out.text = std::move(text);
    // Results kept from an earlier use of out must go, or where would answer with positions in the
    // old text.
    out.offsets.clear();
    out.offsetsRead = false;
    out.lineStarts.clear();
    out.root = Json();
    PlainBuilder plain(out.root);
    if (!Json::sax_parse(out.text.begin(), out.text.end(), &plain, nlohmann::json::input_format_t::json,
                         true)) {
        // Read again with positions for the message (and the limit on nesting).
        out.root = Json();
        // parseTracked fills out.offsets here, up to the error, so where need not read the text
        // again.
        out.offsetsRead = true;
        if (parseTracked(out.text, file, out.root, out.offsets, error))
            error = file + ":1:1: the file could not be read"; // not expected: the two readings agree
        return false;
    }
    // A "generator" of another type than text stays in the document.
    if (auto it = out.root.find("generator"); out.root.is_object() && it != out.root.end() && it->is_string())
        out.root.erase(it);
    return true;
}

// Accepts null, so calls can be nested to reach a deeper member. The result points into j and
// lasts only as long as that member does.
const Json* jsonMember(const Json* j, std::string_view key) {
    if (!j || !j->is_object()) return nullptr;
    auto it = j->find(key);
    return it == j->end() ? nullptr : &*it;
}

// get_ptr gives null for a value of another type, where get would throw.
const std::string* jsonText(const Json* j, std::string_view key) {
    const Json* m = jsonMember(j, key);
    return m ? m->get_ptr<const std::string*>() : nullptr;
}

} // namespace engine
