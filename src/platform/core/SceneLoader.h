#pragma once
// Builds objects from scene and template files (and copies of live objects) without letting them join the
// world; the world adopts them only when the whole load succeeded.
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Staging.h"

namespace engine {

class SceneLoader {
  public:
    // assets/scenes/<name>.json and the files it includes. On failure: false, one message in error.
    static bool stageScene(const std::string& name, StagedObjects& out, std::string& error);
    static bool stagePrefab(const PrefabAsset& prefab, StagedObjects& out, std::string& error);
    static bool stageCopy(const GameObject& original, StagedObjects& out, std::string& error);
    // The data a copy is made from (also handy for `dump scene`).
    static Json saveObject(const GameObject& object, class SaveContext& ctx);
};

} // namespace engine
