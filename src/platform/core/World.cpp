/*
 * Owns the loaded objects and runs their lives: creation, waking, per-frame calls, lookup, scene
 * changes and teardown. Scenes, prefabs and copies are staged outside the world first, and adopt()
 * then links and registers them whole before the first awake. Objects and components remember
 * their slots in the world's lists, so removal just empties a slot, and compact() closes the gaps
 * later. Destroy and scene-load requests made during a frame are queued and carried out in
 * endOfFrame(). Two generation counters, one for objects and one for components, tell kept search
 * results when they are stale.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <charconv>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace engine {

World& World::instance() {
    static auto* w = new World; // leaked: objects may be torn down after other statics at exit
    return *w;
}

World::World()
    : activeScene_(std::make_unique<Scene>("")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    // Capacity only: the lists may still grow past it, and the walks that call components use
    // indices, so growth in the middle of a walk does no harm.
    components_.reserve(4096);
    for (auto& list : perMoment_)
        list.reserve(1024);
    pendingDestroy_.reserve(256);
    pendingComponentDestroy_.reserve(256);
    destroyStack_.reserve(64);
}

World::~World() = default;

// ------------------------------------------------------------------ objects

GameObject* World::createObject(std::string name) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = obj.get();
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(obj));
    registerLive(*raw, *activeScene_);
    attachRoot(*raw, *activeScene_);
    return raw;
}

namespace {
// Changes whenever an answer of find could: an object came, went, was renamed or retagged, or switched on or
// off.
// Never reset, so that an answer kept from before a reset cannot pass for a new one.
uint64_t findGeneration = 1;
} // namespace

void World::registerLive(GameObject& o, Scene& scene) {
    ++findGeneration;
    o.live_ = true;
    o.scene_ = &scene;
    // The counter only goes up, so appending below keeps both index lists sorted by creation
    // order.
    o.creationOrder_ = ++creationCounter_;
    byName_[o.name_].push_back(&o);
    byTag_[o.tag_].push_back(&o);
}

void World::attachRoot(GameObject& o, Scene& scene) {
    o.scene_ = &scene;
    scene.roots_.push_back(&o);
}

// Does nothing for an object that is not among its scene's roots. scene_ itself stays set, so the
// caller must attach the object elsewhere or finish destroying it.
void World::detachRoot(GameObject& o) {
    if (!o.scene_) return;
    auto& roots = o.scene_->roots_;
    auto it = std::find(roots.begin(), roots.end(), &o);
    if (it != roots.end()) roots.erase(it);
}

// An emptied list stays under its key, so lookups must cope with a key that has no objects.
static void indexRemove(NameIndex& index, const std::string& key, GameObject* o) {
    auto it = index.find(key);
    if (it == index.end()) return;
    auto& v = it->second;
    auto pos = std::find(v.begin(), v.end(), o);
    if (pos != v.end()) v.erase(pos);
}

static void indexInsertOrdered(NameIndex& index, const std::string& key, GameObject* o) {
    // Keep creation order so that finding by name is stable.
    auto& v = index[key];
    // With orders 3, 7 and 9 in the list, an object of order 5 goes in before 7.
    auto pos = std::upper_bound(v.begin(), v.end(), o, [](GameObject* a, GameObject* b) {
        return a->creationOrder() < b->creationOrder();
    });
    v.insert(pos, o);
}

// Call after name_ holds the new name: the old key comes from the argument, the new one from the
// object.
void World::rename(GameObject& o, const std::string& oldName) {
    ++findGeneration;
    indexRemove(byName_, oldName, &o);
    indexInsertOrdered(byName_, o.name_, &o);
}

void World::retag(GameObject& o, const std::string& oldTag) {
    ++findGeneration;
    indexRemove(byTag_, oldTag, &o);
    indexInsertOrdered(byTag_, o.tag_, &o);
}

void World::addPerFrame(Component& c) {
    const TypeInfo* t = c.typeInfo_;
    // A component without type info is put in all three lists, since nothing tells which moments
    // it has.
    const bool has[kMoments] = {!t || t->hasUpdate, !t || t->hasFixedUpdate, !t || t->hasLateUpdate};
    for (int m = 0; m < kMoments; ++m) {
        if (!has[m]) continue;
        // The slot is kept so that destroyComponentNow() can empty it without searching.
        c.momentIndex_[m] = perMoment_[m].size();
        perMoment_[m].push_back(&c);
    }
}

// Calls `call` on each started, active and enabled component of the moment's list; components added meanwhile
// wait for the next frame.
template <class Call> void World::runMoment(Moment m, Call call) {
    const std::vector<Component*>& list = perMoment_[m];
    // The count is fixed up front, which leaves out components added by the calls. A destroyed
    // component leaves a null instead of shifting the rest; compact() must not run during this
    // walk, as it would shorten the list.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started_ && c->isActiveAndEnabled()) call(*c);
    }
}

// The component is listed before it wakes, so its own awake() can already find it by type. It
// counts as unstarted even on an inactive object.
void World::addComponentLive(Component& c) {
    ++componentsGeneration_;
    c.worldIndex_ = components_.size();
    components_.push_back(&c);
    addPerFrame(c);
    ++unstarted_;
    wakeAndEnable(c);
}

void World::wakeAndEnable(Component& c) {
    if (!c.gameObject_->activeInHierarchy()) return;
    // awake() may run any code, so the component is checked through this reference before it is
    // touched again.
    Ref<Component> alive(&c);
    if (!c.awakened_) {
        // Set before the call, so that a nested wake from inside awake() does not run it a second
        // time.
        c.awakened_ = true;
        c.awake();
    }
    // awake() may have destroyed the component, disabled it or deactivated its object.
    if (alive && c.enabled_ && !c.enabledCalled_ && c.gameObject_->activeInHierarchy()) {
        // Pairs onEnable() with onDisable(): the disable and destroy paths call onDisable() only
        // while this flag is set.
        c.enabledCalled_ = true;
        startScan_ = true;
        c.onEnable();
    }
}

void World::onActivated(GameObject& o) {
    ++findGeneration;
    // Indexed because a callback may add components and move the vector's storage. The loop ends
    // early if a callback switches the object off again.
    for (size_t i = 0; i < o.components_.size() && o.activeInHierarchy_; ++i)
        wakeAndEnable(*o.components_[i]);
}

void World::onDeactivated(GameObject& o) {
    ++findGeneration;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        // A component that never got onEnable() gets no onDisable() either.
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
    }
    routines_.stopAllOf(o);
}

// Marks the whole subtree but queues only its top, since destroyNow() takes the children along.
// Destroying a child after its parent is therefore ignored, while child first and parent second
// queues both, in that order.
void World::destroy(GameObject* o) {
    if (!o || o->destroyPending()) return;
    std::vector<Transform*>& stack = destroyStack_;
    // Drops whatever the scratch held and keeps its capacity.
    stack.assign(1, &o->transform());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject().markDestroyPending();
        for (auto& c : t->gameObject().components_)
            c->markDestroyPending();
        for (auto* ch : t->children())
            stack.push_back(ch);
    }
    pendingDestroy_.push_back(o);
}

void World::destroy(Component* c) {
    if (!c || c->destroyPending()) return;
    c->markDestroyPending();
    pendingComponentDestroy_.push_back(c);
}

void World::destroyAll() {
    destroyAllPending_ = true;
}

// Runs the last callbacks, then removes the component from every list. The owner's list holds the
// component itself, so erasing it there frees it and must come last.
void World::destroyComponentNow(Component* c) {
    GameObject& o = *c->gameObject_;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisable();
    }
    // A component that never woke gets no onDestroy().
    if (c->awakened_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->onDestroy();
    }
    // Comes after the callbacks, so that routines started by onDisable() or onDestroy() are
    // stopped too.
    stopRoutines(*c);
    // The slot is compared with the component as well, because an index alone could belong to
    // another one.
    if (o.live_ && c->worldIndex_ < components_.size() && components_[c->worldIndex_] == c) {
        // Keeps the count right for a component that goes before its start(); runStarts() relies
        // on it to skip its scan.
        if (!c->started_) --unstarted_;
        components_[c->worldIndex_] = nullptr;
        ++componentsGeneration_;
        needsCompaction_ = true;
    }
    for (int m = 0; m < kMoments; ++m)
        if (c->momentIndex_[m] < perMoment_[m].size() && perMoment_[m][c->momentIndex_[m]] == c)
            perMoment_[m][c->momentIndex_[m]] = nullptr;
    // Looked up only now, because the callbacks above may have changed the owner's list.
    auto it = std::find_if(o.components_.begin(), o.components_.end(), [c](auto& p) { return p.get() == c; });
    if (it != o.components_.end()) o.components_.erase(it);
}

void World::destroyNow(GameObject* o) {
    // Children first, so that a parent's onDestroy never sees a half-torn child.
    while (!o->transform().children_.empty())
        destroyNow(&o->transform().children_.back()->gameObject());
    // Last added goes first; each call removes one entry, which ends the loop.
    while (!o->components_.empty())
        destroyComponentNow(o->components_.back().get());
    if (Transform* p = o->transform().parent_) {
        auto& list = p->children_;
        // Relies on parent and child lists agreeing: the transform must be in its parent's list.
        list.erase(std::find(list.begin(), list.end(), &o->transform()));
        o->transform().parent_ = nullptr;
    } else {
        detachRoot(*o);
    }
    // Makes kept find results search again instead of returning the object about to be freed.
    ++findGeneration;
    indexRemove(byName_, o->name_, o);
    indexRemove(byTag_, o->tag_, o);
    if (o->worldIndex_ < objects_.size() && objects_[o->worldIndex_].get() == o) {
        // Frees the object, so o must not be used afterwards. The empty slot waits for compact().
        objects_[o->worldIndex_].reset();
        needsCompaction_ = true;
    }
}

// Closes the gaps in place and keeps the order: A, null, B becomes A, B, and B's stored index goes
// from 2 to 1. Type listings hold pointers rather than indices, so they stay valid and the
// generation is left alone.
void World::compact() {
    if (!needsCompaction_) return;
    needsCompaction_ = false;
    size_t w = 0;
    for (size_t r = 0; r < components_.size(); ++r) {
        if (!components_[r]) continue;
        components_[r]->worldIndex_ = w;
        components_[w++] = components_[r];
    }
    components_.resize(w);
    for (int m = 0; m < kMoments; ++m) {
        std::vector<Component*>& list = perMoment_[m];
        w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[r]->momentIndex_[m] = w;
            list[w++] = list[r];
        }
        list.resize(w);
    }
    w = 0;
    for (size_t r = 0; r < objects_.size(); ++r) {
        if (!objects_[r]) continue;
        objects_[r]->worldIndex_ = w;
        if (w != r) objects_[w] = std::move(objects_[r]);
        ++w;
    }
    objects_.resize(w);
}

// ------------------------------------------------------------------ finding

GameObject* World::find(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

GameObject* World::find(std::string_view name, FoundObject& last) const {
    // A missing object is remembered as well as a found one. A fresh FoundObject has generation 0
    // and the counter starts at 1, so the first call always searches.
    if (last.generation != findGeneration) last = {findGeneration, find(name)};
    return last.object;
}

GameObject* World::findWithTag(std::string_view tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

// Appends to out without clearing it.
void World::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy()) out.push_back(o);
}

bool World::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out, uint64_t& generation) const {
    if (generation == findGeneration) return false;
    generation = findGeneration;
    out.clear();
    findAllWithTag(tag, out);
    return true;
}

// For "Menu/Row/[2]", finds an active "Menu" anywhere, then its direct child "Row", then the child
// at 2. The first segment that leads nowhere ends the walk with null.
GameObject* World::findPath(std::string_view path) const {
    size_t slash = path.find('/');
    GameObject* cur = find(path.substr(0, slash));
    while (cur && slash != std::string_view::npos) {
        path = path.substr(slash + 1);
        slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        // "[]" is too short to be an index and is taken as a name.
        if (seg.size() > 2 && seg.front() == '[' && seg.back() == ']') {
            int idx = -1;
            auto inner = seg.substr(1, seg.size() - 2);
            // The whole text between the brackets must be a number: "[2x]" gives null rather than
            // child 2.
            auto [p, ec] = std::from_chars(inner.data(), inner.data() + inner.size(), idx);
            Transform* t =
                ec == std::errc() && p == inner.data() + inner.size() ? cur->transform().child(idx) : nullptr;
            cur = t ? &t->gameObject() : nullptr;
        } else {
            Transform* t = nullptr;
            for (auto* c : cur->transform().children())
                if (c->gameObject().name() == seg) {
                    t = c;
                    break;
                }
            cur = t ? &t->gameObject() : nullptr;
        }
    }
    return cur;
}

// Returns a reference into one of four slots, good only until a later call refills that slot, so
// copy the list if it must outlast other type lookups. Slots are refilled in turn: four types
// asked for every frame stay kept, but five in rotation would miss each time.
const std::vector<Component*>& World::componentsOfType(const TypeInfo& type) const {
    for (TypeListing& l : listings_)
        if (l.type == &type && l.generation == componentsGeneration_) return l.components;
    TypeListing& l = listings_[nextListing_];
    nextListing_ = (nextListing_ + 1) % listings_.size();
    l.type = &type;
    l.generation = componentsGeneration_;
    l.components.clear();
    // Derived types are included, and slots emptied by a destroy are skipped.
    for (Component* c : components_)
        if (c && c->typeInfo() && c->typeInfo()->isA(type)) l.components.push_back(c);
    return l.components;
}

// An unknown type name gives null. If no match is on an active object, the first inactive one is
// returned.
Component* World::findComponentByType(std::string_view typeName) const {
    const TypeInfo* wanted = TypeRegistry::instance().find(typeName);
    if (!wanted) return nullptr;
    Component* inactive = nullptr;
    for (Component* c : componentsOfType(*wanted)) {
        if (c->gameObject().activeInHierarchy()) return c;
        if (!inactive) inactive = c;
    }
    return inactive;
}

// ------------------------------------------------------------------ scenes

void World::markPersistent(GameObject& o) {
    if (o.transform().parent()) {
        Log::warnOnce("persistent-child:" + o.name(),
                      "Only root objects can be kept across scene loads: " + o.name());
        return;
    }
    if (o.isPersistent()) return;
    // Must run while scene_ still names the old scene, whose root list it edits.
    detachRoot(o);
    std::vector<Transform*> stack{&o.transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject().scene_ = persistent_.get();
        for (auto* c : t->children())
            stack.push_back(c);
    }
    persistent_->roots_.push_back(&o);
}

// A later call in the same frame replaces the earlier one, and an empty name leaves no load
// pending.
void World::loadScene(std::string name) {
    pendingScene_ = std::move(name);
}

void World::unloadScene(Scene& scene) {
    // The list is read anew each round, so a root that an onDestroy() creates in this scene is
    // torn down too.
    while (!scene.roots_.empty())
        destroyNow(scene.roots_.back());
    compact();
}

void World::adopt(StagedObjects& staged, Scene& scene, Transform* parent) {
    // Marks where the new objects begin, so that only their components are collected below.
    size_t first = objects_.size();
    for (auto& o : staged.objects) {
        o->worldIndex_ = objects_.size();
        registerLive(*o, scene);
        objects_.push_back(std::move(o));
    }
    for (GameObject* r : staged.roots) {
        if (parent) {
            r->transform().parent_ = parent;
            parent->children_.push_back(&r->transform());
        } else {
            attachRoot(*r, scene);
        }
    }
    // Active state follows the new parent before anything wakes.
    for (GameObject* r : staged.roots) {
        bool parentActive = parent ? parent->gameObject().activeInHierarchy() : true;
        // Worked out from the top down, since a child needs its parent's result: an object whose
        // own switch is on still ends up inactive under an inactive parent.
        r->activeInHierarchy_ = parentActive && r->activeSelf_;
        std::vector<Transform*> stack{&r->transform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            for (auto* c : t->children_) {
                c->owner_->activeInHierarchy_ = t->owner_->activeInHierarchy_ && c->owner_->activeSelf_;
                stack.push_back(c);
            }
        }
    }
    staged.objects.clear();
    // Every object exists before the first awake, as in a scene that was loaded whole.
    size_t last = objects_.size();
    // Collected before any waking, because awake() may add objects and components, which register
    // and wake by themselves.
    std::vector<Component*> created;
    for (size_t i = first; i < last; ++i)
        for (auto& c : objects_[i]->components_)
            created.push_back(c.get());
    ++componentsGeneration_;
    for (Component* c : created) {
        c->worldIndex_ = components_.size();
        components_.push_back(c);
        addPerFrame(*c);
        ++unstarted_;
    }
    // An earlier awake() in this loop may have woken a later component already, for instance by
    // activating its object.
    for (Component* c : created)
        if (Ref<Component> alive(c); alive && !c->awakened_) wakeAndEnable(*c);
}

// Staging comes before any teardown, so a failed load changes nothing. Systems and listeners are
// then told while the old objects still exist.
bool World::loadSceneNow(const std::string& name) {
    StagedObjects staged;
    std::string error;
    if (!SceneLoader::stageScene(name, staged, error)) {
        Log::error(error);
        return false;
    }
    for (auto* s : systems_)
        s->beforeSceneUnload();
    for (auto& f : beforeSceneLoadListeners)
        f(name);
    unloadScene(*activeScene_);
    activeScene_ = std::make_unique<Scene>(name);
    // Set before adopt(), so that timeSinceLevelLoad() already reads 0 in the first awake().
    Time::levelLoadTime_ = Time::time_;
    adopt(staged, *activeScene_, nullptr);
    for (auto& f : sceneLoadedListeners)
        f(name);
    return true;
}

GameObject* World::place(StagedObjects& staged, const Vec3* position, const Quat* rotation,
                         Transform* parent) {
    // Needs at least one staged root; only the first is positioned and returned.
    GameObject* root = staged.roots.front();
    // Position and rotation are in world space, as for a root.
    if (position)
        root->transform().localPosition_ = parent ? parent->inverseTransformPoint(*position) : *position;
    if (rotation)
        root->transform().localRotation_ =
            parent ? (parent->rotation().inverse() * *rotation).normalized() : *rotation;
    // The local fields were written directly, so the change has to be announced by hand.
    root->transform().markChanged();
    // Under a parent the new objects join the parent's scene, which may be the persistent one.
    adopt(staged, parent ? *parent->gameObject().scene() : *activeScene_, parent);
    return root;
}

GameObject* World::instantiate(const PrefabAsset& prefab, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
    StagedObjects staged;
    std::string error;
    if (!SceneLoader::stagePrefab(prefab, staged, error)) return Log::error(error), nullptr;
    return place(staged, &position, &rotation, parent);
}

// Without a position or rotation, the staged local values are kept and count relative to the
// parent.
GameObject* World::instantiate(const PrefabAsset& prefab, Transform* parent) {
    StagedObjects staged;
    std::string error;
    if (!SceneLoader::stagePrefab(prefab, staged, error)) return Log::error(error), nullptr;
    return place(staged, nullptr, nullptr, parent);
}

GameObject* World::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
    StagedObjects staged;
    std::string error;
    if (!SceneLoader::stageCopy(original, staged, error)) return Log::error(error), nullptr;
    // Replaces the copied root's position and rotation, but leaves its scale as staged.
    return place(staged, &position, &rotation, parent);
}

// ------------------------------------------------------------------ routines

void World::startRoutine(Component& owner, Routine::Handle h) {
    routines_.start(owner, h);
}

void World::stopRoutines(Component& owner) {
    routines_.stop(owner);
}

// ------------------------------------------------------------------ the frame
// The world's part of a frame: steps 1 to 9 of the order written at GameLoop::frame.

void World::runStarts() {
    // Only a component that was enabled (or whose object was activated) since the last pass can start:
    // hidden panels full of unstarted widgets cost nothing in the frames between.
    if (unstarted_ == 0 || !startScan_) return;
    // Cleared before the pass, so that anything enabled by a start() asks for another pass next
    // frame.
    startScan_ = false;
    // The size is read each round: active components added by a start() are started in this same
    // pass.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c || c->started_ || !c->isActiveAndEnabled() || c->destroyPending()) continue;
        c->started_ = true;
        --unstarted_;
        c->start();
    }
}

void World::frame(double unscaledDt) {
    ++frameCount_;
    Time::frameCount_ = frameCount_;
    Time::unscaledDelta_ = static_cast<float>(unscaledDt);
    Time::delta_ = static_cast<float>(unscaledDt * Time::timeScale_);
    Time::time_ += Time::delta_;
    Time::unscaledTime_ += unscaledDt;

    // Input is refreshed before any component code of the frame runs.
    Input::beginFrame();
    runStarts();

    // Long frames are not caught up in full (at most a third of a second of physics per frame).
    fixedAccumulator_ += std::min(static_cast<double>(Time::delta_), 1.0 / 3.0);
    // A 0.05 s frame on an empty accumulator runs two steps and carries about 0.01 s over; the cap
    // of a third of a second allows 16 steps from empty. The small tolerance lets a sum that
    // rounding left just short of a step still count. At time scale 0 nothing is added, so no step
    // runs.
    while (fixedAccumulator_ >= Time::kFixedDeltaTime - 1e-7) {
        fixedAccumulator_ -= Time::kFixedDeltaTime;
        insideFixedStep_ = true;
        // Makes deltaTime() return the fixed step, for the physics systems as well as for
        // fixedUpdate().
        Time::inFixed_ = true;
        runMoment(kFixedUpdate, [](Component& c) { c.fixedUpdate(); });
        for (auto* s : systems_)
            s->physicsStep(Time::kFixedDeltaTime);
        Time::inFixed_ = false;
        insideFixedStep_ = false;
    }

    runMoment(kUpdate, [](Component& c) { c.update(); });
    // Routines resume between the two moments, so lateUpdate() sees what both update() and the
    // routines did.
    routines_.resumeDue();
    runMoment(kLateUpdate, [](Component& c) { c.lateUpdate(); });
    for (auto* s : systems_)
        s->endOfFrame();
    endOfFrame();
}

void World::endOfFrame() {
    // The size is read each round, so a component destroyed from an onDestroy() in this loop still
    // goes in this pass. Objects queued meanwhile are handled by the next loop.
    for (size_t i = 0; i < pendingComponentDestroy_.size(); ++i) {
        Ref<Component> c(pendingComponentDestroy_[i]);
        if (c) destroyComponentNow(c.get());
    }
    pendingComponentDestroy_.clear();
    for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
        Ref<GameObject> o(pendingDestroy_[i]);
        if (o) destroyNow(o.get());
    }
    pendingDestroy_.clear();
    if (destroyAllPending_) {
        // Cleared first, so that a destroyAll() called during the teardown counts for the next
        // frame.
        destroyAllPending_ = false;
        for (auto* s : systems_)
            s->beforeSceneUnload();
        unloadScene(*activeScene_);
        unloadScene(*persistent_);
    }
    compact();
    routines_.reap();
    if (!pendingScene_.empty()) {
        // Taken out and cleared before loading, so that a loadScene() called by the new scene's
        // awake() is kept for the next frame instead of being wiped.
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        loadSceneNow(name);
    }
}

// Not to be called from a system's own callback: the loops over systems_ hold iterators that the
// erase would invalidate.
void World::removeSystem(EngineSystem* s) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
}

// Registered systems and listeners stay, and creation numbers go on counting.
void World::reset() {
    ++findGeneration;
    routines_.clear();
    unloadScene(*activeScene_);
    unloadScene(*persistent_);
    // Cleared after the unloading, so that destroy requests made by onDestroy() callbacks are
    // dropped with the rest.
    pendingDestroy_.clear();
    pendingComponentDestroy_.clear();
    pendingScene_.clear();
    destroyAllPending_ = false;
    activeScene_ = std::make_unique<Scene>("");
    frameCount_ = 0;
    fixedAccumulator_ = 0;
    Time::frameCount_ = 0;
    Time::time_ = Time::unscaledTime_ = Time::levelLoadTime_ = 0;
    Time::delta_ = Time::unscaledDelta_ = 0;
    Time::timeScale_ = 1;
}

float Time::deltaTime() {
    return inFixed_ ? kFixedDeltaTime : delta_;
}

} // namespace engine
