#pragma once
// Model files: binary glTF 2.0 (".glb" under assets/meshes/) read into the engine's meshes, materials and
// textures. "mesh:cars/hatchback" is the first mesh of meshes/cars/hatchback.glb, "mesh:cars/hatchback/glass"
// its mesh named "glass". The file's right-handed frame is mirrored into the game's (x turns round).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"

namespace engine {

class Mesh;
class Material;
class Texture;

// The parsed contents of one model file ("model:cars/hatchback"), shared by the meshes taken from it.
class ModelAsset : public Asset {
  public:
    ModelAsset() { kind = "model"; }
    std::vector<std::shared_ptr<Mesh>> meshes; // each with the file's material
    std::vector<std::string> meshNames;        // as in the file, by the index of `meshes`
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<Texture>> textures;

    // The mesh called `name`, or null.
    std::shared_ptr<Mesh> mesh(std::string_view name) const;
};

// Reads a .glb from memory; on failure null with the reason in `error` (`where` names the file in it).
std::shared_ptr<ModelAsset> readModel(const std::string& bytes, const std::string& where, std::string& error);

// The stand-in drawn where a model cannot be read: a unit cube, flagged as a placeholder.
std::shared_ptr<Mesh> placeholderMesh();

} // namespace engine
