#pragma once
// A surface program by name ("shader:name") with the properties it declares and their defaults. Headless it
// is data: the windowed renderer maps the name onto its own program.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/render/MaterialProperty.h"

namespace engine {

class Shader : public Asset {
  public:
    // Declared properties with their default values.
    std::vector<MaterialProperty> properties;

    const MaterialProperty* property(std::string_view name) const { return findProperty(properties, name); }
    bool declares(std::string_view name) const { return property(name) != nullptr; }

    // The loaded shader "shader:name", or null with a console message.
    static std::shared_ptr<Shader> find(const std::string& name);
};

} // namespace engine
