#pragma once
// The engine's world: every loaded object, the scenes, the frame loop, timed routines and deferred work.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Staging.h"

namespace engine {

class PrefabAsset;

class Scene {
  public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    // Root objects in creation order (the platform's order).
    const std::vector<GameObject*>& roots() const { return roots_; }

  private:
    friend class World;
    friend class Transform;
    std::string name_;
    std::vector<GameObject*> roots_;
};

// Engine services that take part in the world's frame (physics, audio, web requests). Registered once.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    // One physics step of `dt` scaled seconds, after every fixedUpdate; contact callbacks go out after it.
    virtual void physicsStep(float /*dt*/) {}
    // After lateUpdate (step 8 of GameLoop::frame): web requests are polled here.
    virtual void endOfFrame() {}
    // Before the objects of a scene are torn down by a scene load or destroyAll.
    virtual void beforeSceneUnload() {}
};

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameIndex = std::unordered_map<std::string, std::vector<GameObject*>, StringHash, std::equal_to<>>;

class World {
  public:
    static World& instance();
    World();
    ~World();

    // --- objects
    // A new root object in the active scene (live at once; its components get awake when added).
    GameObject* createObject(std::string name = "GameObject");
    // Destruction takes effect at the end of the frame; until then the object is where it stood.
    void destroy(GameObject* object);
    void destroy(Component* component);
    // Destroys every object of every loaded scene, the persistent set included, at the end of the frame.
    void destroyAll();
    GameObject* instantiate(const PrefabAsset& prefab, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    GameObject* instantiate(const PrefabAsset& prefab, Transform* parent = nullptr);
    // A copy of a live object and its children, with their components and field values.
    GameObject* instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);

    // --- finding (active objects of all loaded scenes, the persistent set included)
    GameObject* find(std::string_view name) const;
    // The answer of a find by one name, kept by whoever asks for it every frame.
    struct FoundObject {
        uint64_t generation = 0;
        GameObject* object = nullptr;
    };
    // The same search, answered from `last` while no object has come, gone, been renamed or been switched
    // on or off since it was made. Always pass the same name with the same `last`.
    GameObject* find(std::string_view name, FoundObject& last) const;
    GameObject* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    // The same list kept in `out`, found again only when an object has come, gone, been retagged or been
    // switched on or off since `generation` was set by the last call; true when it was. Always pass the same
    // tag with the same `out` and `generation`.
    bool findAllWithTag(std::string_view tag, std::vector<GameObject*>& out, uint64_t& generation) const;
    // First segment found by name; then "/name" a direct child (active or not) and "/[N]" the child at N.
    GameObject* findPath(std::string_view path) const;
    template <class T> T* findComponent(bool includeInactive = false) const {
        for (auto* s : {activeScene_.get(), persistent_.get()})
            for (auto* root : s->roots())
                if (auto* c = root->template getComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    // First component of the registered type name, objects in active ones first.
    Component* findComponentByType(std::string_view typeName) const;

    // --- scenes
    Scene& activeScene() { return *activeScene_; }
    Scene& persistentScene() { return *persistent_; }
    const std::string& activeSceneName() const { return activeScene_->name(); }
    // Loads at the end of the frame. A scene that cannot be loaded leaves the current one in place.
    void loadScene(std::string name);
    // Loads now, outside a frame (the runner's `start`); false with a console message on failure.
    bool loadSceneNow(const std::string& name);
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    void markPersistent(GameObject& object);
    // Called after a scene finished loading.
    std::vector<std::function<void(const std::string&)>> sceneLoadedListeners;
    // Called before the current scene is torn down for a load (the store flushes here).
    std::vector<std::function<void(const std::string&)>> beforeSceneLoadListeners;

    // --- the frame
    // The world's moments of one frame (steps 1 to 9 of GameLoop::frame, where the order is written).
    void frame(double unscaledDt);
    uint64_t frameCount() const { return frameCount_; }
    void addSystem(EngineSystem* system) { systems_.push_back(system); }
    void removeSystem(EngineSystem* system);
    // Empties everything: objects, scenes, routines, time. For tests and the runner's boot.
    void reset();

    // --- used by the engine layer itself
    void registerLive(GameObject& object, Scene& scene);
    void onActivated(GameObject& object);
    void onDeactivated(GameObject& object);
    void startRoutine(Component& owner, Routine::Handle handle);
    void stopRoutines(Component& owner);
    void rename(GameObject& object, const std::string& oldName);
    void retag(GameObject& object, const std::string& oldTag);
    void addComponentLive(Component& c);
    // The one way a component comes to life, whoever asks (added to a live object, its object activated, a
    // scene or a copy placed, enabled again): awake() once, then onEnable() if it is still enabled, alive
    // and on an active object. Nothing happens on an inactive object.
    void wakeAndEnable(Component& c);
    void detachRoot(GameObject& object);
    void attachRoot(GameObject& object, Scene& scene);
    bool insideFixedStep() const { return insideFixedStep_; }

  private:
    void runStarts();
    void endOfFrame();
    void destroyNow(GameObject* object);
    void destroyComponentNow(Component* c);
    void unloadScene(Scene& scene);
    void compact();
    void adopt(StagedObjects& staged, Scene& scene, Transform* parent);
    GameObject* place(StagedObjects& staged, const Vec3* position, const Quat* rotation, Transform* parent);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    // For each of the frame's moments (update, fixedUpdate, lateUpdate), the components whose type has it,
    // in creation order: the moment walks these.
    enum Moment { kUpdate, kFixedUpdate, kLateUpdate, kMoments };
    std::vector<Component*> perMoment_[kMoments];
    void addPerFrame(Component& c);
    template <class Call> void runMoment(Moment m, Call call);
    // Components of the types asked for by name lately (a script checks the same "#Type" in every frame),
    // valid while no component has come or gone since.
    struct TypeListing {
        const TypeInfo* type = nullptr;
        uint64_t generation = 0;
        std::vector<Component*> components;
    };
    mutable std::array<TypeListing, 4> listings_;
    mutable size_t nextListing_ = 0;
    uint64_t componentsGeneration_ = 1; // bumped whenever a component comes or goes
    const std::vector<Component*>& componentsOfType(const TypeInfo& type) const;
    size_t unstarted_ = 0;
    bool startScan_ = true; // something was enabled since the last start pass
    RoutineScheduler routines_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<Transform*> destroyStack_; // scratch of destroy(), kept so that a destroy allocates nothing
    bool destroyAllPending_ = false;
    std::string pendingScene_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistent_;
    NameIndex byName_;
    NameIndex byTag_;
    std::vector<EngineSystem*> systems_;
    uint64_t frameCount_ = 0;
    uint64_t creationCounter_ = 0;
    double fixedAccumulator_ = 0;
    bool insideFixedStep_ = false;
    bool needsCompaction_ = false;
};

} // namespace engine
