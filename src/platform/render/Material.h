#pragma once
// How a surface is drawn ("material:name"): a shader and named property values. A material loaded from the
// asset folders is shared by everything that refers to it; a renderer's material() gives it its own copy.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Value.h"
#include "platform/render/MaterialProperty.h"

namespace engine {

class Shader;
class Texture;

class Material : public Asset {
  public:
    Material() { kind = "material"; }
    static std::shared_ptr<Material> create(std::shared_ptr<Shader> shader = nullptr);
    // A run-time copy with the same shader and property values; it has no asset name and changes to it
    // reach nothing else.
    static std::shared_ptr<Material> instance(const Material& source);
    // The loaded material "material:name", or null with a console message.
    static std::shared_ptr<Material> find(const std::string& name);

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    // Values already set stay; properties the new shader declares and the material lacks read its defaults.
    void setShader(std::shared_ptr<Shader> shader);

    // Set on the material, or declared by its shader.
    bool hasProperty(std::string_view name) const;
    // A missing property reads 0, white, a zero vector or no texture; the console says so once.
    float getFloat(std::string_view name) const;
    Color getColor(std::string_view name) const;
    Vec4 getVector(std::string_view name) const;
    std::shared_ptr<Texture> getTexture(std::string_view name) const;
    Vec2 getTextureOffset(std::string_view name) const;
    Vec2 getTextureScale(std::string_view name) const;
    // Setting a property the material lacks adds it.
    void setFloat(std::string_view name, float value);
    void setColor(std::string_view name, const Color& value);
    void setVector(std::string_view name, const Vec4& value);
    void setTexture(std::string_view name, std::shared_ptr<Texture> texture);
    void setTextureOffset(std::string_view name, Vec2 offset);
    void setTextureScale(std::string_view name, Vec2 scale);

    // "_Color", "_MainTex" and its offset.
    Color color() const { return getColor("_Color"); }
    void setColor(const Color& c) { setColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture> t) { setTexture("_MainTex", std::move(t)); }
    Vec2 mainTextureOffset() const { return getTextureOffset("_MainTex"); }
    void setMainTextureOffset(Vec2 o) { setTextureOffset("_MainTex", o); }

    // Copies every property of `other` (its own values and its shader's defaults) onto this material, keeping
    // properties that `other` lacks; the shader is not changed. Allocates only for names new to this
    // material.
    void copyPropertiesFromMaterial(const Material& other);

    // Properties set on the material itself (not the shader's defaults).
    const std::vector<MaterialProperty>& properties() const { return props_; }
    // The effective property: set on the material, else the shader's default; null when neither has it.
    const MaterialProperty* property(std::string_view name) const;

    // A property as a value (number, colour as a vector, texture as an asset); none when missing.
    Value propertyValue(std::string_view name) const;
    // Sets a property from a value or typed text ("0.5", "1,0,0,1", "texture:name", "null"); a property the
    // material lacks takes the kind the value has. False when it cannot be converted.
    bool setPropertyValue(std::string_view name, const Value& v);
    // The runner's view: "name", "shader", and every property by its name.
    Value value(std::string_view key) const override;
    bool setValue(std::string_view key, const Value& v) override;

    // The asset name, or "<source> (Instance)" for a run-time copy.
    std::string displayName() const;
    // Changes on every change so that the renderer uploads the material again.
    uint64_t version() const { return version_; }
    int renderQueue = -1; // -1: the shader's own

  private:
    MaterialProperty& own(std::string_view name, MaterialPropertyType type);
    void warnMissing(std::string_view name) const;

    std::shared_ptr<Shader> shader_;
    std::vector<MaterialProperty> props_;
    std::string instanceOf_;
    uint64_t version_ = 1;
    // Names already reported missing, so that a read every frame reports once and allocates nothing more.
    mutable std::vector<std::string> reportedMissing_;

    friend std::shared_ptr<Asset> loadMaterialAsset(const std::string& name, std::string& error);
};

} // namespace engine
