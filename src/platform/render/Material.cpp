/*
 * Holds a material's own property values over the defaults of its shader. Reads go through
 * property(), which tries the own values first; typed writes go through own(), which finds or
 * creates the entry and raises the version. Values from outside arrive by key through setValue,
 * which settles on a type and then calls the same typed setters. Materials loaded from JSON are
 * filled in directly and handed out only once everything has parsed.
 */
#include "platform/render/Material.h"

#include "platform/core/FieldTraits.h"
#include "platform/core/Log.h"
#include "platform/render/AssetFile.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace engine {

std::shared_ptr<Material> Material::create(std::shared_ptr<Shader> shader) {
    auto m = std::make_shared<Material>();
    m->shader_ = std::move(shader);
    return m;
}

// The property values are copied, so writes to the instance leave the source alone, while shader
// and textures stay shared. The source's name is kept only for display: "car" gives "car
// (Instance)".
std::shared_ptr<Material> Material::instance(const Material& source) {
    auto m = std::make_shared<Material>();
    m->shader_ = source.shader_;
    m->props_ = source.props_;
    m->renderQueue = source.renderQueue;
    m->instanceOf_ = source.displayName();
    return m;
}

std::shared_ptr<Material> Material::find(const std::string& name) {
    std::string error;
    auto m = std::dynamic_pointer_cast<Material>(AssetDatabase::instance().load("material", name, error));
    // Null covers both a failed load and an asset of another type, so callers must test the
    // result.
    if (!m)
        Log::warnOnce("material:" + name,
                      "Material not found: " + name + (error.empty() ? "" : " (" + error + ")"));
    return m;
}

// Own values stay across a change of shader; just the defaults behind them change. Setting the
// same shader again leaves the version as it was.
void Material::setShader(std::shared_ptr<Shader> shader) {
    if (shader == shader_) return;
    shader_ = std::move(shader);
    ++version_;
}

// The pointer may lead into props_, so it must not be kept across a write that can add a property.
const MaterialProperty* Material::property(std::string_view name) const {
    if (auto* p = findProperty(props_, name)) return p;
    return shader_ ? shader_->property(name) : nullptr;
}

bool Material::hasProperty(std::string_view name) const {
    return property(name) != nullptr;
}

// The material's own list is checked first, so a getter called every frame does not build the
// message strings again.
void Material::warnMissing(std::string_view name) const {
    for (const auto& n : reportedMissing_)
        if (n == name) return;
    reportedMissing_.emplace_back(name);
    std::string who = displayName();
    Log::warnOnce("material-property:" + who + ":" + std::string(name),
                  "Material '" + who + "' has no property " + std::string(name));
}

// A missing property is warned about, but one of another type gives 0 silently.
float Material::getFloat(std::string_view name) const {
    const MaterialProperty* p = property(name);
    if (!p) {
        warnMissing(name);
        return 0;
    }
    return p->type == MaterialPropertyType::Float ? p->value : 0.0f;
}

Color Material::getColor(std::string_view name) const {
    const MaterialProperty* p = property(name);
    if (!p) {
        warnMissing(name);
        return Color::white();
    }
    // Colours and vectors stand in for each other component by component, here and in getVector.
    if (p->type == MaterialPropertyType::Vector) return {p->vector.x, p->vector.y, p->vector.z, p->vector.w};
    return p->type == MaterialPropertyType::Color ? p->color : Color::white();
}

Vec4 Material::getVector(std::string_view name) const {
    const MaterialProperty* p = property(name);
    if (!p) {
        warnMissing(name);
        return {};
    }
    if (p->type == MaterialPropertyType::Color) return {p->color.r, p->color.g, p->color.b, p->color.a};
    return p->type == MaterialPropertyType::Vector ? p->vector : Vec4{};
}

std::shared_ptr<Texture> Material::getTexture(std::string_view name) const {
    const MaterialProperty* p = property(name);
    if (!p) {
        warnMissing(name);
        return nullptr;
    }
    return p->type == MaterialPropertyType::Texture ? p->texture : nullptr;
}

// Offset and scale fall back to (0, 0) and (1, 1), which leave texture coordinates unchanged, and
// do so without a warning.
Vec2 Material::getTextureOffset(std::string_view name) const {
    const MaterialProperty* p = property(name);
    return p && p->type == MaterialPropertyType::Texture ? p->offset : Vec2{};
}

Vec2 Material::getTextureScale(std::string_view name) const {
    const MaterialProperty* p = property(name);
    return p && p->type == MaterialPropertyType::Texture ? p->scale : Vec2{1, 1};
}

// The version rises even if the caller then writes an equal value. The reference holds only until
// the next property is added, so the setters use it at once.
MaterialProperty& Material::own(std::string_view name, MaterialPropertyType type) {
    ++version_;
    for (auto& p : props_)
        if (p.name == name) {
            // The last write decides the type: setFloat on a colour property makes it a float, and
            // getColor then gives white.
            p.type = type;
            return p;
        }
    // First write of a property the material lacks: start from the shader's default (texture placement).
    MaterialProperty p;
    // If the shader's default texture scale is (2, 2), a first setTexture keeps that scale and
    // replaces just the texture.
    if (shader_)
        if (const MaterialProperty* d = shader_->property(name)) p.assignValue(*d);
    p.name = std::string(name);
    p.type = type;
    props_.push_back(std::move(p));
    return props_.back();
}

void Material::setFloat(std::string_view name, float value) {
    own(name, MaterialPropertyType::Float).value = value;
}
void Material::setColor(std::string_view name, const Color& value) {
    own(name, MaterialPropertyType::Color).color = value;
}
void Material::setVector(std::string_view name, const Vec4& value) {
    own(name, MaterialPropertyType::Vector).vector = value;
}
void Material::setTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    own(name, MaterialPropertyType::Texture).texture = std::move(texture);
}
void Material::setTextureOffset(std::string_view name, Vec2 offset) {
    own(name, MaterialPropertyType::Texture).offset = offset;
}
void Material::setTextureScale(std::string_view name, Vec2 scale) {
    own(name, MaterialPropertyType::Texture).scale = scale;
}

// Takes over what the other material shows, not its shader. Properties that only this material has
// are left as they are.
void Material::copyPropertiesFromMaterial(const Material& other) {
    // Copying from itself would turn the shader's defaults into own values, which would then
    // outlive a change of shader.
    if (&other == this) return;
    auto copyOne = [this](const MaterialProperty& src) {
        for (auto& p : props_)
            if (p.name == src.name) {
                p.assignValue(src);
                return;
            }
        props_.push_back(src);
    };
    // The other shader's defaults are copied too, since this shader may have different ones: a
    // default of 0.5 there replaces 0.8 here.
    if (other.shader_)
        for (const auto& d : other.shader_->properties)
            if (!findProperty(other.props_, d.name)) copyOne(d);
    for (const auto& p : other.props_)
        copyOne(p);
    renderQueue = other.renderQueue;
    ++version_;
}

Value Material::propertyValue(std::string_view name) const {
    const MaterialProperty* p = property(name);
    if (!p) return {};
    switch (p->type) {
    case MaterialPropertyType::Float: {
        Value v = Value::ofFloat(p->value);
        v.single = true;
        return v;
    }
    case MaterialPropertyType::Color:
        return Value::ofVector({p->color.r, p->color.g, p->color.b, p->color.a});
    case MaterialPropertyType::Vector:
        return Value::ofVector({p->vector.x, p->vector.y, p->vector.z, p->vector.w});
    case MaterialPropertyType::Texture:
        // A null texture reads as an empty value, the same as a missing property.
        return p->texture ? Value::ofAsset(p->texture) : Value();
    }
    return {};
}

// A property that exists keeps its type, whatever the value looks like. For an unknown name the
// value decides: a vector or a string with a comma becomes a colour, an asset, an empty value or
// "texture:..." a texture, and the rest a float. A value that cannot be converted returns false
// before anything is written.
bool Material::setPropertyValue(std::string_view name, const Value& v) {
    const MaterialProperty* p = property(name);
    MaterialPropertyType type = MaterialPropertyType::Float;
    if (p) {
        type = p->type;
    } else if (v.kind == Value::Kind::Vector ||
               (v.kind == Value::Kind::String && v.s.find(',') != std::string::npos)) {
        type = MaterialPropertyType::Color;
    } else if (v.kind == Value::Kind::Asset || v.kind == Value::Kind::None ||
               (v.kind == Value::Kind::String && v.s.rfind("texture:", 0) == 0)) {
        type = MaterialPropertyType::Texture;
    }
    switch (type) {
    case MaterialPropertyType::Float: {
        double d;
        if (!detail::valueToNumber(v, d)) return false;
        setFloat(name, static_cast<float>(d));
        return true;
    }
    case MaterialPropertyType::Color:
    case MaterialPropertyType::Vector: {
        float x[4] = {0, 0, 0, type == MaterialPropertyType::Color ? 1.0f : 0.0f};
        if (!detail::vectorFromValue(v, x, 4)) return false;
        // Three numbers say nothing of the fourth, so it is set whatever the conversion left
        // there: [1, 0, 0] gets alpha 1 as a colour and w 0 as a vector.
        if (v.kind == Value::Kind::Vector && v.vn == 3)
            x[3] = type == MaterialPropertyType::Color ? 1.0f : 0.0f;
        if (type == MaterialPropertyType::Color)
            setColor(name, Color{x[0], x[1], x[2], x[3]});
        else
            setVector(name, Vec4{x[0], x[1], x[2], x[3]});
        return true;
    }
    case MaterialPropertyType::Texture: {
        std::shared_ptr<Texture> t;
        if (!FieldTraits<std::shared_ptr<Texture>>::set(t, v)) return false;
        setTexture(name, std::move(t));
        return true;
    }
    }
    return false;
}

// These three keys are tested before the properties, so a shader property with one of these names
// can't be reached this way.
Value Material::value(std::string_view key) const {
    if (key == "name") return Value::ofString(displayName());
    if (key == "kind") return Value::ofString(kind);
    if (key == "shader") return shader_ ? Value::ofAsset(shader_) : Value();
    return propertyValue(key);
}

bool Material::setValue(std::string_view key, const Value& v) {
    if (key == "shader") {
        std::shared_ptr<Shader> s;
        if (!FieldTraits<std::shared_ptr<Shader>>::set(s, v)) return false;
        setShader(std::move(s));
        return true;
    }
    // Name and kind can be read by key but not written; without this test the write would create a
    // property of that name.
    if (key == "name" || key == "kind") return false;
    return setPropertyValue(key, v);
}

std::string Material::displayName() const {
    if (!name.empty()) return name;
    if (!instanceOf_.empty()) return instanceOf_ + " (Instance)";
    return "(new material)";
}

// assets/materials/<name>.json:
//   { "shader": "shader:car_body", "properties": { "_Color": [1, 0, 0, 1], "_Metallic": 0.2, "_MainTex": null
//   } }
std::shared_ptr<Asset> loadMaterialAsset(const std::string& name, std::string& error) {
    JsonDoc doc;
    if (!loadAssetJson("materials", name, doc, error)) return nullptr;
    auto m = std::make_shared<Material>();
    const Json& j = doc.root;
    // A missing or null shader is accepted and leaves the material without defaults, but a named
    // shader that fails to load fails the whole material.
    if (j.contains("shader") && !j["shader"].is_null()) {
        if (!j["shader"].is_string()) {
            error = assetError(doc, "/shader", "\"shader\" is written as \"shader:name\"");
            return nullptr;
        }
        std::string sname = assetNameFrom(j["shader"].get<std::string>(), "shader");
        // The shader's own error is kept apart so that it can be added to a message that points at
        // the place in this material's file.
        std::string why;
        m->shader_ = std::dynamic_pointer_cast<Shader>(AssetDatabase::instance().load("shader", sname, why));
        if (!m->shader_) {
            error = assetError(doc, "/shader", "no shader " + sname + (why.empty() ? "" : ": " + why));
            return nullptr;
        }
    }
    if (j.contains("properties") &&
        !parseMaterialProperties(doc, j["properties"], "/properties", m->props_, error))
        return nullptr;
    if (j.contains("renderQueue")) {
        // Two tests, because a fraction such as 10.5 is not an integer and a whole number may
        // still not fit an int.
        if (!j["renderQueue"].is_number_integer() || !jsonNumber(j["renderQueue"], m->renderQueue)) {
            error = assetError(doc, "/renderQueue", "\"renderQueue\" is " + numberRange<int>());
            return nullptr;
        }
    }
    return m;
}

namespace {
// Registers the loader during static initialisation; Material::find depends on it to load the
// "material" kind.
const AssetKindRegistrar materials("material", loadMaterialAsset);
} // namespace

} // namespace engine
