#pragma once
// One named shader property of a material: a float, a colour, a vector or a texture with its offset and
// scale ("_Metallic", "_Color", "_MainTex").
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/JsonDoc.h"
#include "platform/math/Math.h"

namespace engine {

class Texture;

enum class MaterialPropertyType { Float, Color, Vector, Texture };

struct MaterialProperty {
    std::string name;
    MaterialPropertyType type = MaterialPropertyType::Float;
    float value = 0;
    Color color{};
    Vec4 vector{};
    std::shared_ptr<Texture> texture;
    Vec2 offset{};
    Vec2 scale{1, 1};

    // Copies the value (not the name): what copying between materials needs, without allocating.
    void assignValue(const MaterialProperty& other) {
        type = other.type;
        value = other.value;
        color = other.color;
        vector = other.vector;
        texture = other.texture;
        offset = other.offset;
        scale = other.scale;
    }
};

// Reads a "properties" object of a material or shader file: a number is a float, an array of 3 or 4 numbers a
// colour, a string or null a texture ("texture:name" or a bare name), {"vector": [x, y, z, w]} a vector and
// {"texture": name, "offset": [u, v], "scale": [u, v]} a texture with its placement. False with a message.
bool parseMaterialProperties(const JsonDoc& doc, const Json& props, const std::string& pointer,
                             std::vector<MaterialProperty>& out, std::string& error);

const MaterialProperty* findProperty(const std::vector<MaterialProperty>& props, std::string_view name);

} // namespace engine
