#include "platform/core/JsonDoc.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace engine {
namespace {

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

class Builder : public nlohmann::json_sax<Json> {
  public:
    Builder(JsonDoc& doc, const char** cursor, const char* begin)
        : doc_(doc), cursor_(cursor), begin_(begin) {}

    bool null() override { return value(Json(nullptr)); }
    bool boolean(bool v) override { return value(Json(v)); }
    bool number_integer(number_integer_t v) override { return number(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return number(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return number(Json(v)); }
    bool string(string_t& v) override { return value(Json(v)); }
    bool binary(binary_t&) override { return value(Json(nullptr)); }
    bool start_object(std::size_t) override { return open(Json::object()); }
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
    struct Frame {
        Json* container;
        std::string pointer;
        std::string key;
    };
    size_t offset() const { return static_cast<size_t>(*cursor_ - begin_); }

    // Places v into the current container and returns where it now lives.
    Json* place(Json v, std::string& pointer) {
        if (frames_.empty()) {
            doc_.root = std::move(v);
            pointer = "";
            return &doc_.root;
        }
        Frame& f = frames_.back();
        if (f.container->is_object()) {
            pointer = f.pointer + "/" + f.key;
            auto& slot = (*f.container)[f.key];
            slot = std::move(v);
            return &slot;
        }
        pointer = f.pointer + "/" + std::to_string(f.container->size());
        f.container->push_back(std::move(v));
        return &f.container->back();
    }
    bool value(Json v) {
        std::string pointer;
        place(std::move(v), pointer);
        doc_.offsets[pointer] = offset();
        return true;
    }
    // The parser knows a number has ended only when it has read the character after it: a number at the
    // end of a line would otherwise be placed on the next one.
    bool number(Json v) {
        std::string pointer;
        place(std::move(v), pointer);
        size_t at = offset();
        if (at > 0 && !std::strchr("0123456789.eE+-", begin_[at - 1])) --at;
        doc_.offsets[pointer] = at;
        return true;
    }
    bool open(Json v) {
        if (frames_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
            tooDeep = true;
            errorOffset = offset();
            errorText = "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        std::string pointer;
        Json* where = place(std::move(v), pointer);
        doc_.offsets[pointer] = offset();
        frames_.push_back({where, pointer, {}});
        return true;
    }
    bool close() {
        frames_.pop_back();
        return true;
    }

    JsonDoc& doc_;
    const char** cursor_;
    const char* begin_;
    // Containers are only appended to while they are open; an array's earlier elements are never
    // referenced again, so moving them on growth is harmless.
    std::vector<Frame> frames_;
};

} // namespace

std::string JsonDoc::where(const std::string& pointer) const {
    std::string p = pointer;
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
    out.offsets.clear();
    out.lineStarts.clear();
    out.root = Json();
    const char* begin = out.text.data();
    const char* cursor = begin;
    Builder builder(out, &cursor, begin);
    CountingIterator first(begin, &cursor), last(begin + out.text.size(), nullptr);
    bool ok = Json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true);
    if (!ok) {
        size_t line, col;
        lineColumn(out.text, builder.errorOffset, line, col);
        std::string what = builder.errorText;
        // Keep nlohmann's explanation but drop its own "[json.exception...]" prefix and position.
        if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
        error = file + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + what;
        return false;
    }
    if (auto it = out.root.find("generator"); out.root.is_object() && it != out.root.end() && it->is_string())
        out.root.erase(it);
    return true;
}

const Json* jsonMember(const Json* j, std::string_view key) {
    if (!j || !j->is_object()) return nullptr;
    auto it = j->find(key);
    return it == j->end() ? nullptr : &*it;
}

const std::string* jsonText(const Json* j, std::string_view key) {
    const Json* m = jsonMember(j, key);
    return m ? m->get_ptr<const std::string*>() : nullptr;
}

} // namespace engine
