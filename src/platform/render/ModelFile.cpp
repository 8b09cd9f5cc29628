/*
 * Turns the bytes of a binary glTF file into textures, materials and engine meshes. tinygltf
 * parses the container, with hooks that decode embedded pictures and keep it from other files; the
 * accessor readers then check every range before copying numbers out. Textures are built before
 * materials and materials before meshes, because each refers to the earlier ones by index. All
 * primitives of a glTF mesh are joined into one mesh with a single material. The first error ends
 * the reading with null and a message, so no partly read model gets out.
 */
#include "platform/render/ModelFile.h"

#include <png.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace engine {
namespace {

// Pictures inside a model are PNGs decoded with libpng; anything else is refused.
bool decodeImage(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
    png_image png{};
    // libpng's simplified interface wants the version set and the rest zero before the first call.
    png.version = PNG_IMAGE_VERSION;
    // The size is tested while still signed; a negative one would turn into a huge length in the
    // cast.
    if (size <= 0 || !png_image_begin_read_from_memory(&png, bytes, static_cast<size_t>(size))) {
        if (err) *err += "a picture in the file is not a readable PNG";
        return false;
    }
    // The header alone gives these dimensions, so the limit applies before the pixels are
    // allocated. At the limit a picture takes 4096 x 4096 x 4 bytes, which is 64 MiB.
    if (png.width > 4096 || png.height > 4096) {
        // Needed on this way out only: a read that was begun but not finished still holds libpng's
        // memory, while the finishing call releases it itself.
        png_image_free(&png);
        if (err) *err += "a picture in the file is larger than 4096 x 4096";
        return false;
    }
    // libpng converts any PNG layout to this one, which is why 4 components of 8 bits are reported
    // below whatever the file holds.
    png.format = PNG_FORMAT_RGBA;
    image->image.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image->image.data(), 0, nullptr)) {
        if (err) *err += "a picture in the file cannot be decoded";
        return false;
    }
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    return true;
}

// A model is one self-contained file: references to other files are not followed.
bool noFileExists(const std::string&, void*) {
    return false;
}
// Paths are handed back unexpanded, as no file will be opened through them.
std::string sameName(const std::string& path, void*) {
    return path;
}
bool noFileRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += "refers to another file (" + path + "); models are single .glb files";
    return false;
}
bool noFileWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// Where an accessor's elements lie in the file's buffers, checked against their sizes.
struct Span {
    // Points into the model's own buffer, so a Span is valid only while that tinygltf::Model lives
    // and its buffers stay unchanged.
    const unsigned char* data = nullptr;
    // Bytes from the start of one element to the next; larger than an element when attributes are
    // interleaved.
    size_t stride = 0;
    size_t count = 0;
};

// Follows accessor, buffer view and buffer, checking each index before it is used, and fills out
// only on success. The caller names the element type it expects, so the readers can copy a fixed
// number of bytes for each element.
bool accessorSpan(const tinygltf::Model& m, int index, int componentType, int type, Span& out,
                  std::string& error) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) {
        error = "accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    const auto& a = m.accessors[static_cast<size_t>(index)];
    if (a.sparse.isSparse) {
        error = "accessor " + std::to_string(index) + " is sparse, which is not supported";
        return false;
    }
    if (a.componentType != componentType || a.type != type) {
        error = "accessor " + std::to_string(index) + " has an unexpected element type";
        return false;
    }
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) {
        error = "accessor " + std::to_string(index) + " has no buffer view";
        return false;
    }
    const auto& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) {
        error = "buffer view " + std::to_string(a.bufferView) + " has no buffer";
        return false;
    }
    const auto& b = m.buffers[static_cast<size_t>(v.buffer)];
    // Bytes in one element: three floats make 4 * 3 = 12.
    const size_t element = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(componentType)) *
                           static_cast<size_t>(tinygltf::GetNumComponentsInType(type));
    // In glTF a missing stride, read as 0, means that the elements are tightly packed.
    const size_t stride = v.byteStride ? v.byteStride : element;
    // Each offset is compared before it is subtracted, so the differences cannot go below zero.
    // The last element needs only its own bytes, not a full stride: 3 elements of 12 bytes at
    // stride 16 take 2 * 16 + 12 = 44 bytes, not 48.
    if (stride < element || v.byteOffset > b.data.size() || v.byteLength > b.data.size() - v.byteOffset ||
        a.byteOffset > v.byteLength ||
        (a.count > 0 && (a.count - 1) * stride + element > v.byteLength - a.byteOffset)) {
        error = "accessor " + std::to_string(index) + " reaches past the end of its buffer";
        return false;
    }
    out.data = b.data.data() + v.byteOffset + a.byteOffset;
    out.stride = stride;
    out.count = a.count;
    return true;
}

// Replaces out with a flat list, N floats to an element, so element i starts at i * N. Infinite
// and NaN values are refused because they would spread into bounds and normals.
template <int N>
bool readFloats(const tinygltf::Model& m, int index, std::vector<float>& out, std::string& error) {
    static_assert(N >= 2 && N <= 4);
    constexpr int type = N == 2 ? TINYGLTF_TYPE_VEC2 : N == 3 ? TINYGLTF_TYPE_VEC3 : TINYGLTF_TYPE_VEC4;
    Span s;
    if (!accessorSpan(m, index, TINYGLTF_COMPONENT_TYPE_FLOAT, type, s, error)) return false;
    out.resize(s.count * N);
    for (size_t i = 0; i < s.count; ++i) {
        // Copied bytewise, since the file's offsets need not suit the alignment of a float.
        std::memcpy(&out[i * N], s.data + i * s.stride, sizeof(float) * N);
        for (int k = 0; k < N; ++k)
            if (!std::isfinite(out[i * N + static_cast<size_t>(k)])) {
                error = "accessor " + std::to_string(index) + " holds a number that is not finite";
                return false;
            }
    }
    return true;
}

// Vertex colours as floats or normalised bytes, RGB or RGBA.
bool readColours(const tinygltf::Model& m, int index, std::vector<Color32>& out, std::string& error) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) {
        error = "colour accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    const auto& a = m.accessors[static_cast<size_t>(index)];
    // Any other type also gets 3 here, but is refused by the next test before n is used.
    const int n = a.type == TINYGLTF_TYPE_VEC4 ? 4 : 3;
    if ((a.type != TINYGLTF_TYPE_VEC3 && a.type != TINYGLTF_TYPE_VEC4) ||
        (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT &&
         a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE)) {
        error = "colour accessor " + std::to_string(index) + " is neither float nor byte RGB(A)";
        return false;
    }
    Span s;
    // The accessor's own types are passed as the expected ones, both having been narrowed to the
    // supported forms above.
    if (!accessorSpan(m, index, a.componentType, a.type, s, error)) return false;
    out.resize(s.count);
    for (size_t i = 0; i < s.count; ++i) {
        // Starts opaque, so an RGB colour, which fills only the first three, keeps alpha 255.
        uint8_t c[4] = {255, 255, 255, 255};
        const unsigned char* p = s.data + i * s.stride;
        for (int k = 0; k < n; ++k) {
            if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                c[k] = p[k];
            } else {
                float f;
                std::memcpy(&f, p + 4 * k, 4);
                // Numbers that are not finite become 0 before the clamp, which cannot order a NaN.
                // A value of 0.5 gives 127.5 and rounds to 128; 1.7 is cut to 1 and gives 255.
                c[k] = static_cast<uint8_t>(
                    std::lround(std::clamp(std::isfinite(f) ? f : 0.0f, 0.0f, 1.0f) * 255));
            }
        }
        out[i] = Color32{c[0], c[1], c[2], c[3]};
    }
    return true;
}

// Widens byte, short and int indices to 32 bits. Whether an index lies within the vertices is left
// to readModel, which knows their count.
bool readIndices(const tinygltf::Model& m, int index, std::vector<uint32_t>& out, std::string& error) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) {
        error = "index accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    // Read ahead of accessorSpan, which has to be told the type to expect; this is why the index
    // is checked here as well.
    const int ct = m.accessors[static_cast<size_t>(index)].componentType;
    if (ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        error = "index accessor " + std::to_string(index) + " is not of unsigned integers";
        return false;
    }
    Span s;
    if (!accessorSpan(m, index, ct, TINYGLTF_TYPE_SCALAR, s, error)) return false;
    out.resize(s.count);
    for (size_t i = 0; i < s.count; ++i) {
        const unsigned char* p = s.data + i * s.stride;
        if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
            out[i] = *p;
        } else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            uint16_t v;
            std::memcpy(&v, p, 2);
            out[i] = v;
        } else {
            std::memcpy(&out[i], p, 4);
        }
    }
    return true;
}

// Maps glTF's metallic-roughness values to the engine's shader properties. The textures are in the
// file's order, so a glTF texture index can be used directly.
std::shared_ptr<Material> readMaterial(const tinygltf::Material& g,
                                       const std::vector<std::shared_ptr<Texture>>& textures) {
    auto m = Material::create();
    m->name = g.name;
    const auto& pbr = g.pbrMetallicRoughness;
    auto f = [](double v) { return static_cast<float>(v); };
    // White leaves the texture's colour as it is; it stands when the file gives no full four-part
    // factor.
    Color c{1, 1, 1, 1};
    if (pbr.baseColorFactor.size() == 4)
        c = {f(pbr.baseColorFactor[0]), f(pbr.baseColorFactor[1]), f(pbr.baseColorFactor[2]),
             f(pbr.baseColorFactor[3])};
    m->setColor("_Color", c);
    m->setFloat("_Metallic", std::clamp(f(pbr.metallicFactor), 0.0f, 1.0f));
    // Glossiness is the complement of roughness: a roughness of 0.3 becomes 0.7.
    m->setFloat("_Glossiness", 1.0f - std::clamp(f(pbr.roughnessFactor), 0.0f, 1.0f));
    // A black emission is glTF's default and is not written, so such a material gets no emission
    // property here.
    if (g.emissiveFactor.size() == 3 &&
        (g.emissiveFactor[0] > 0 || g.emissiveFactor[1] > 0 || g.emissiveFactor[2] > 0))
        m->setColor("_EmissionColor",
                    {f(g.emissiveFactor[0]), f(g.emissiveFactor[1]), f(g.emissiveFactor[2]), 1});
    if (g.doubleSided) m->setFloat("_Cull", 0);
    int t = pbr.baseColorTexture.index;
    // The entry may be null, for a texture whose picture the file does not name.
    if (t >= 0 && t < static_cast<int>(textures.size())) m->setMainTexture(textures[static_cast<size_t>(t)]);
    return m;
}

} // namespace

// The first of several meshes with the same name wins. Null when no name matches.
std::shared_ptr<Mesh> ModelAsset::mesh(std::string_view name) const {
    for (size_t i = 0; i < meshes.size() && i < meshNames.size(); ++i)
        if (meshNames[i] == name) return meshes[i];
    return nullptr;
}

std::shared_ptr<ModelAsset> readModel(const std::string& bytes, const std::string& where,
                                      std::string& error) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(decodeImage, nullptr);
    loader.SetFsCallbacks({noFileExists, sameName, noFileRead, noFileWrite, nullptr});
    tinygltf::Model g;
    std::string err, warn;
    if (bytes.size() < 20 || bytes.compare(0, 4, "glTF") != 0) {
        error = where + ": not a binary glTF file";
        return nullptr;
    }
    if (!loader.LoadBinaryFromMemory(&g, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned>(bytes.size()))) {
        // Trailing line breaks and blanks are cut off so the reason can be embedded in a longer
        // message.
        while (!err.empty() && (err.back() == '\n' || err.back() == ' '))
            err.pop_back();
        error = where + ": " + (err.empty() ? "cannot be read" : err);
        return nullptr;
    }
    auto out = std::make_shared<ModelAsset>();
    for (const auto& tex : g.textures) {
        std::shared_ptr<Texture> t;
        if (tex.source >= 0 && tex.source < static_cast<int>(g.images.size())) {
            const auto& img = g.images[static_cast<size_t>(tex.source)];
            t = Texture::create(img.width, img.height, img.image);
            t->name = img.name;
        }
        // Pushed even when null: leaving out an entry would shift the later ones and give
        // materials the wrong texture.
        out->textures.push_back(t);
    }
    for (const auto& mat : g.materials)
        out->materials.push_back(readMaterial(mat, out->textures));

    // Working storage shared by all primitives to save allocations. Each list has to be cleared or
    // refilled for every primitive, or the previous one's data would show through.
    std::vector<float> pos, nrm, uv;
    std::vector<Color32> col;
    std::vector<uint32_t> idx;
    for (size_t mi = 0; mi < g.meshes.size(); ++mi) {
        const auto& gm = g.meshes[mi];
        std::vector<Vec3> v, n;
        std::vector<Vec2> t;
        std::vector<Color32> colours;
        std::vector<int> tris;
        std::shared_ptr<Material> material;
        for (const auto& prim : gm.primitives) {
            const std::string which = "mesh \"" + gm.name + "\"";
            if (prim.mode != TINYGLTF_MODE_TRIANGLES) {
                error = where + ": " + which + " is not made of triangles";
                return nullptr;
            }
            auto p = prim.attributes.find("POSITION");
            if (p == prim.attributes.end()) {
                error = where + ": " + which + " has no POSITION";
                return nullptr;
            }
            std::string why;
            if (!readFloats<3>(g, p->second, pos, why)) {
                error = where + ": " + which + ": " + why;
                return nullptr;
            }
            const size_t count = pos.size() / 3;
            // An empty list means from here on that the primitive lacks the attribute.
            nrm.clear();
            uv.clear();
            // A failed read fills why, while a wrong count leaves it empty; this is how the
            // message tells the two apart.
            if (auto a = prim.attributes.find("NORMAL"); a != prim.attributes.end())
                if (!readFloats<3>(g, a->second, nrm, why) || nrm.size() != pos.size()) {
                    error = where + ": " + which + ": " +
                            (why.empty() ? "NORMAL count differs from POSITION" : why);
                    return nullptr;
                }
            if (auto a = prim.attributes.find("TEXCOORD_0"); a != prim.attributes.end())
                if (!readFloats<2>(g, a->second, uv, why) || uv.size() / 2 != count) {
                    error = where + ": " + which + ": " +
                            (why.empty() ? "TEXCOORD_0 count differs from POSITION" : why);
                    return nullptr;
                }
            col.clear();
            if (auto a = prim.attributes.find("COLOR_0"); a != prim.attributes.end())
                if (!readColours(g, a->second, col, why) || col.size() != count) {
                    error = where + ": " + which + ": " +
                            (why.empty() ? "COLOR_0 count differs from POSITION" : why);
                    return nullptr;
                }
            // Without an index list the vertices are taken in order, three to a triangle, as if
            // the indices were 0, 1, 2 and so on.
            if (prim.indices >= 0) {
                if (!readIndices(g, prim.indices, idx, why)) {
                    error = where + ": " + which + ": " + why;
                    return nullptr;
                }
            } else {
                idx.resize(count);
                for (size_t i = 0; i < count; ++i)
                    idx[i] = static_cast<uint32_t>(i);
            }
            if (idx.size() % 3 != 0) {
                error = where + ": " + which + ": the index count is not a multiple of 3";
                return nullptr;
            }
            // Where this primitive's vertices begin in the joined mesh. If the earlier ones
            // brought 24, its index 5 becomes 29.
            const size_t base = v.size();
            // Mesh keeps its indices as int, so the joined count has to stay within that range.
            if (base + count > static_cast<size_t>(std::numeric_limits<int>::max())) {
                error = where + ": " + which + " has too many vertices";
                return nullptr;
            }
            // The file's frame is right-handed: x turns round, which keeps the faces' outward winding.
            const bool drawing = Mesh::loadsDrawingData();
            for (size_t i = 0; i < count; ++i) {
                v.push_back({-pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]});
                // Without drawing data only positions and triangles are kept, though the other
                // attributes have been read and checked.
                if (!drawing) continue;
                // A missing attribute is filled with a neutral value, so that the lists stay as
                // long as the vertices even when only some primitives have it.
                n.push_back(nrm.empty() ? Vec3{} : Vec3{-nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]});
                t.push_back(uv.empty() ? Vec2{} : Vec2{uv[i * 2], uv[i * 2 + 1]});
                colours.push_back(col.empty() ? Color32{255, 255, 255, 255} : col[i]);
            }
            for (uint32_t i : idx) {
                // Compared with this primitive's own count before the base is added; otherwise a
                // wrong index could land on another primitive's vertex unnoticed.
                if (i >= count) {
                    error = where + ": " + which + ": index " + std::to_string(i) + " is outside its " +
                            std::to_string(count) + " vertices";
                    return nullptr;
                }
                tris.push_back(static_cast<int>(base + i));
            }
            // The first primitive with a valid material decides for the whole mesh; later ones are
            // joined in without theirs.
            if (!material && prim.material >= 0 && prim.material < static_cast<int>(out->materials.size()))
                material = out->materials[static_cast<size_t>(prim.material)];
        }
        auto mesh = Mesh::create();
        mesh->name = gm.name;
        mesh->setVertices(v);
        mesh->setNormals(n);
        mesh->setUv(t);
        // Colours only where the file has them somewhere: a mesh without them stays without.
        if (std::any_of(colours.begin(), colours.end(), [](const Color32& c) {
                return c != Color32{255, 255, 255, 255};
            }))
            mesh->setColors(std::span<const Color32>(colours));
        // Has to follow setVertices, which sets the count that indices are checked against.
        mesh->setTriangles(tris);
        mesh->recalculateBounds();
        // The filled-in normals are zero, so a single non-zero one shows that the file supplied
        // some; then all are kept as they are.
        bool anyNormal =
            std::any_of(n.begin(), n.end(), [](const Vec3& q) { return q.x != 0 || q.y != 0 || q.z != 0; });
        if (!anyNormal && !tris.empty() && Mesh::loadsDrawingData()) mesh->recalculateNormals();
        mesh->material = material;
        // Both lists grow together, since ModelAsset::mesh pairs them by position.
        out->meshes.push_back(std::move(mesh));
        out->meshNames.push_back(gm.name);
    }
    // Callers may take the first mesh without checking, as meshFromModel does.
    if (out->meshes.empty()) {
        error = where + ": the file holds no mesh";
        return nullptr;
    }
    return out;
}

// The cube is copied before it is marked, so the shared primitive does not become a placeholder
// too. If it cannot be loaded the result is an empty mesh, not null.
std::shared_ptr<Mesh> placeholderMesh() {
    std::string error;
    auto cube = std::dynamic_pointer_cast<Mesh>(AssetDatabase::instance().load("primitive", "cube", error));
    auto m = cube ? Mesh::instance(*cube) : Mesh::create();
    m->placeholder = true;
    return m;
}

} // namespace engine
