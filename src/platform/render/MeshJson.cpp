/*
 * Reads the plain JSON mesh form in one pass, driven by the parser's events, without building a
 * document. A key selects the current field, nested lists raise the depth, and numbers collect in
 * a small tuple that is stored when its list closes. Returning false from an event stops the
 * parse. Indices are held back until the text ends, because vertices may follow them. The output
 * is only to be used when readMeshJson returns true, as a stopped parse leaves it partly filled.
 */
#include "platform/render/MeshJson.h"

#include <cstdint>

#include "platform/core/JsonDoc.h"
#include "platform/core/Numbers.h"

namespace engine {
namespace {

// Takes the parser's events and gives up (returns false) at the first one the plain form does not have.
class MeshReader {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    MeshReader(bool drawing, MeshArrays& out) : drawing_(drawing), out_(out) {}

    bool null() { return skipped(); }
    bool boolean(bool) { return skipped(); }
    bool number_integer(number_integer_t v) {
        // A negative index is refused here, before the conversion to unsigned would make it a huge
        // one.
        if (inTriangles()) return v >= 0 && (indices_.push_back(static_cast<uint64_t>(v)), true);
        return number(static_cast<double>(v));
    }
    bool number_unsigned(number_unsigned_t v) {
        if (inTriangles()) return indices_.push_back(v), true;
        return number(static_cast<double>(v));
    }
    // A fraction or exponent makes an index a float, so 1.0 is refused in the triangles.
    bool number_float(number_float_t v, const string_t&) { return !inTriangles() && number(v); }
    bool binary(binary_t&) { return false; }
    bool string(string_t& s) {
        if (field_ == Field::BlendShapes && depth_ == 2) {
            out_.blendShapes.push_back(s);
            return true;
        }
        return skipped();
    }
    bool key(string_t& k) {
        // Deeper than the top object, keys occur only inside an ignored member, where their names
        // do not matter.
        if (depth_ > 1) return field_ == Field::Skip;
        field_ = fieldNamed(k);
        if (field_ == Field::Skip) return true;
        // One bit for each known field: normals, the second, has bit 2. Ignored members return
        // earlier and may repeat.
        const unsigned bit = 1u << static_cast<unsigned>(field_);
        if (seen_ & bit) return false; // the document keeps the last of two; leave that to it
        seen_ |= bit;
        return true;
    }
    bool start_object(std::size_t) {
        if (depth_ == 0) return ++depth_, true;
        // Objects below the top one are allowed only in ignored members, and the depth limit holds
        // there too.
        return field_ == Field::Skip && ++depth_ <= kMaxJsonDepth;
    }
    bool end_object() { return closed(); }
    bool start_array(std::size_t) {
        if (field_ == Field::Skip) return ++depth_ <= kMaxJsonDepth;
        if (depth_ == 1 && field_ != Field::None) return ++depth_, true;
        // Only fields made of tuples open a third level; triangles and blend shapes have width 0
        // and are refused.
        if (depth_ == 2 && width() > 0) {
            count_ = 0;
            return ++depth_, true;
        }
        return false;
    }
    bool end_array() {
        if (depth_ == 3 && field_ != Field::Skip) {
            // Catches a tuple that is too short, such as [1, 2] among the vertices; number refuses
            // one that is too long.
            if (count_ != width()) return false;
            keepTuple();
        }
        return closed();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    // The indices, checked against the vertices once both are read (either may come first).
    bool finish() {
        // The depth is back at 0 only when the top object has been closed.
        if (depth_ != 0 || indices_.size() % 3 != 0) return false;
        out_.triangles.reserve(indices_.size());
        for (uint64_t i : indices_) {
            if (i >= out_.vertices.size()) return false;
            out_.triangles.push_back(static_cast<int>(i));
        }
        return true;
    }

  private:
    enum class Field { Vertices, Normals, Uv, Colors, Triangles, BlendShapes, Skip, None };
    static Field fieldNamed(const std::string& k) {
        if (k == "vertices") return Field::Vertices;
        if (k == "normals") return Field::Normals;
        if (k == "uv") return Field::Uv;
        if (k == "colors") return Field::Colors;
        if (k == "triangles") return Field::Triangles;
        if (k == "blendShapes") return Field::BlendShapes;
        return Field::Skip;
    }
    int width() const {
        switch (field_) {
        case Field::Vertices:
        case Field::Normals:
            return 3;
        case Field::Uv:
            return 2;
        case Field::Colors:
            return 4;
        default:
            return 0;
        }
    }
    // A scalar is fine only inside an ignored member; one standing for a whole member ends that member.
    bool skipped() {
        if (field_ != Field::Skip) return false;
        // At depth 1 the scalar was the member's whole value, so no closing event will reset the
        // field.
        if (depth_ == 1) field_ = Field::None;
        return true;
    }
    bool closed() {
        --depth_;
        // Back in the top object, the member is finished and the next key chooses the field.
        if (depth_ == 1) field_ = Field::None;
        return true;
    }
    bool inTriangles() const { return field_ == Field::Triangles && depth_ == 2; }
    // A number of a tuple (or of an ignored member).
    bool number(double d) {
        if (field_ == Field::Skip) return skipped();
        // The order matters: the count is compared with the width before it indexes the tuple,
        // which has room for 4.
        if (depth_ != 3 || count_ >= width() || !numberFits(d, tuple_[count_])) return false;
        ++count_;
        return true;
    }
    void keepTuple() {
        const float* f = tuple_;
        switch (field_) {
        case Field::Vertices:
            out_.vertices.push_back({f[0], f[1], f[2]});
            break;
        case Field::Normals:
            // The tuple has passed the same checks by now, so a file is accepted or refused alike
            // with and without drawing data.
            if (drawing_) out_.normals.push_back({f[0], f[1], f[2]});
            break;
        case Field::Uv:
            if (drawing_) out_.uv.push_back({f[0], f[1]});
            break;
        case Field::Colors:
            if (drawing_) out_.colors.push_back({f[0], f[1], f[2], f[3]});
            break;
        default:
            break;
        }
    }

    const bool drawing_;
    MeshArrays& out_;
    Field field_ = Field::None;
    int depth_ = 0; // 1 inside the top object, 2 inside a member's list, 3 inside one of its tuples
    unsigned seen_ = 0;
    float tuple_[4] = {};
    int count_ = 0;
    std::vector<uint64_t> indices_;
};

} // namespace

bool readMeshJson(std::string_view text, bool drawing, MeshArrays& out) {
    out = MeshArrays{};
    MeshReader reader(drawing, out);
    // The last argument makes the parser refuse text after the top value. finish runs only if the
    // parse succeeded.
    return Json::sax_parse(text.begin(), text.end(), &reader, nlohmann::json::input_format_t::json, true) &&
           reader.finish();
}

} // namespace engine
