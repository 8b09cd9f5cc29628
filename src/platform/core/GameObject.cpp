/*
 * Keeps the tree of transforms, the active state that flows down it, and the components attached
 * to each object. Local position, rotation and scale are the stored truth; world position and
 * rotation are worked out by climbing the parents and cached until markChanged clears them. Code
 * that writes a local value must therefore end in markChanged. Changes to names, tags, activity
 * and components are reported to the World only while the object is live, so an object that is not
 * live can be altered without callbacks.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <charconv>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace engine {

// ---------------------------------------------------------------- Transform

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

// A transform counts as a child of itself, which setParent relies on to refuse an object as its
// own parent.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Walks one name per level: "body/wheel" takes the first child named "body", then its first child
// named "wheel". An empty path gives this transform, and a trailing slash changes nothing.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (auto* c : cur->children_)
            if (c->owner_->name() == seg) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

// A root is counted among its scene's roots; without a parent or a scene the answer is 0.
int Transform::siblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    if (parent_) {
        list = &parent_->children_;
    } else if (owner_->scene()) {
        const auto& roots = owner_->scene()->roots();
        auto it = std::find(roots.begin(), roots.end(), owner_);
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

// Has no effect on a root. The index applies to the list after this entry is taken out: moving A
// to 1 in A, B, C gives B, A, C, and an index of 5 is clamped to 2, the end.
void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::markChanged() {
    hasChanged = true;
    known_ = 0;
    if (watchers_) ++watchedChanges_;
    // The walk must not stop at a transform with nothing cached: position and rotation read the
    // ancestors' local values, so a child can hold a cached result while its parent holds none.
    for (auto* c : children_)
        c->markChanged();
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markChanged();
}
void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = q.normalized();
    markChanged();
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markChanged();
}

Vec3 Transform::position() const {
    if (known_ & kWorldPosition) return worldPosition_;
    Vec3 p = localPosition_;
    // Each step carries the point into the next parent's space by scaling, rotating, then moving.
    // A local x of 1 under an unrotated root at x 10 with scale 2 gives 10 + 2 * 1 = 12.
    for (const Transform* t = parent_; t; t = t->parent_)
        p = t->localPosition_ + t->localRotation_ * scale(t->localScale_, p);
    worldPosition_ = p;
    known_ |= kWorldPosition;
    return p;
}

Quat Transform::rotation() const {
    if (known_ & kWorldRotation) return worldRotation_;
    Quat q = localRotation_;
    // Parents multiply from the left, so the outermost rotation is applied last.
    for (const Transform* t = parent_; t; t = t->parent_)
        q = t->localRotation_ * q;
    worldRotation_ = q;
    known_ |= kWorldRotation;
    return q;
}

// Multiplies the scales axis by axis and ignores rotation, so it is only approximate when a
// rotated child sits under an unevenly scaled parent. It is not cached.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_)
        s = scale(t->localScale_, s);
    return s;
}

static Vec3 safeDivide(const Vec3& a, const Vec3& b) {
    // An axis scaled to almost nothing cannot be undone; it yields 0 in place of an infinite or
    // undefined number.
    auto d = [](float x, float y) { return std::fabs(y) < 1e-12f ? 0.0f : x / y; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

void Transform::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const Quat& q) {
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    // Both values are written before the single markChanged, so the subtree is walked once and not
    // twice.
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
    markChanged();
}

void Transform::setLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = q.normalized();
    markChanged();
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    Vec3 p = localPosition_ + localRotation_ * scale(localScale_, local);
    return parent_ ? parent_->transformPoint(p) : p;
}

// Reverses transformPoint, outermost parent first: the move is undone, then the rotation, then the
// scale. World x 12 under a root at 10 with scale 2 comes back as (12 - 10) / 2 = 1.
Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    return safeDivide(localRotation_.inverse() * (p - localPosition_), localScale_);
}

void Transform::translate(const Vec3& delta, bool inWorldSpace) {
    setPosition(position() + (inWorldSpace ? delta : transformDirection(delta)));
}

void Transform::rotate(const Vec3& eulerDegrees, bool inWorldSpace) {
    Quat r = Quat::euler(eulerDegrees);
    // A turn about the world axes goes on the left of the world rotation, one about the object's
    // own axes on the right of the local rotation.
    if (inWorldSpace)
        setRotation(r * rotation());
    else
        setLocalRotation(localRotation_ * r);
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    Vec3 d = target - position();
    // A target closer than about a millionth of a unit gives no usable direction, so the rotation
    // is kept.
    if (d.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, up));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->isChildOf(*this)) return; // would make a cycle
    // The world pose must be read before the links change, since it is computed through the old
    // parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    World& world = World::instance();
    bool live = owner_->live_;
    if (parent_) {
        auto& list = parent_->children_;
        list.erase(std::find(list.begin(), list.end(), this));
    } else if (live) {
        // A live object without a parent is in its scene's root list and has to leave it before it
        // gets one.
        world.detachRoot(*owner_);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        Scene* s = parent_->owner_->scene();
        if (s && s != owner_->scene()) {
            // The whole subtree moves to the parent's scene (for example into the persistent set).
            std::vector<Transform*> stack{this};
            while (!stack.empty()) {
                Transform* t = stack.back();
                stack.pop_back();
                t->owner_->scene_ = s;
                for (auto* c : t->children_)
                    stack.push_back(c);
            }
        }
    } else if (live && owner_->scene()) {
        // An object taken out of its parent stays in the scene it was in and becomes a root there.
        world.attachRoot(*owner_, *owner_->scene());
    }
    // Without this the local values stay as they are and the object moves with its new parent. The
    // scale is divided per axis: a world scale of 6 under a parent of 3 becomes 2.
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->inverseTransformPoint(wp);
            localRotation_ = (parent_->rotation().inverse() * wr).normalized();
            localScale_ = safeDivide(ws, parent_->lossyScale());
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    markChanged();
    // Runs last, so that callbacks see the finished links and pose. Having no parent counts as
    // having an active one.
    owner_->refreshActive(parent_ ? parent_->owner_->activeInHierarchy() : true);
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children and components are torn down by the world before this runs; what is left is a staging copy.
    components_.clear();
}

void GameObject::setName(std::string name) {
    if (name == name_) return;
    std::string old = std::move(name_);
    name_ = std::move(name);
    if (live_) World::instance().rename(*this, old);
}

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    if (live_) World::instance().retag(*this, old);
}

bool GameObject::isPersistent() const {
    return scene_ && scene_ == &World::instance().persistentScene();
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    refreshActive(transform_.parent() ? transform_.parent()->gameObject().activeInHierarchy() : true);
}

// An object is active only if its own flag and its parent's state both are. An unchanged result
// ends the walk, because the children depend on nothing else from above. A child switched off by
// itself stays off when its parent comes back.
void GameObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (live_) {
        if (now)
            World::instance().onActivated(*this);
        else
            World::instance().onDeactivated(*this);
    }
    // Goes by index and reads the size and state afresh each time, because the callbacks above and
    // those of the children may add or remove children or switch this object again.
    for (size_t i = 0; i < transform_.children_.size(); ++i)
        transform_.children_[i]->owner_->refreshActive(activeInHierarchy_);
}

const TypeInfo* GameObject::typeInfoFor(const std::type_info& t) {
    return TypeRegistry::instance().find(std::type_index(t));
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    auto c = type.create();
    Component* raw = c.get();
    attach(std::move(c), &type);
    return raw;
}

// The owner and type are set and the component is in the list before the world hears of it, so
// code run from there can already use them.
void GameObject::attach(std::unique_ptr<Component> c, const TypeInfo* type) {
    c->gameObject_ = this;
    c->typeInfo_ = type;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (live_) World::instance().addComponentLive(*raw);
}

// Matches derived types as well and returns the first in order of attachment. Components awaiting
// destruction or without a registered type are passed over.
Component* GameObject::getComponent(std::string_view typeName) const {
    const TypeInfo* wanted = TypeRegistry::instance().find(typeName);
    if (!wanted) return nullptr;
    for (auto& c : components_)
        if (c->typeInfo() && c->typeInfo()->isA(*wanted) && !c->destroyPending()) return c.get();
    return nullptr;
}

// ---------------------------------------------------------------- Component

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}

std::string_view Component::typeName() const {
    return typeInfo_ ? std::string_view(typeInfo_->name) : "?";
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Here only the flag is stored; no callback is due while the object is inactive or not live.
    if (!gameObject_->live_ || !gameObject_->activeInHierarchy()) return;
    if (enabled) {
        World::instance().wakeAndEnable(*this);
    } else if (enabledCalled_) {
        // Cleared before the call, so code reached from onDisable already finds the earlier
        // onEnable matched.
        enabledCalled_ = false;
        onDisable();
    }
}

void Component::startRoutine(Routine routine) {
    // The handle no longer belongs to the Routine after this, so each path below must destroy it
    // or hand it to the world.
    auto h = routine.release();
    if (!h) return;
    if (!gameObject_->live_ || !gameObject_->activeInHierarchy()) {
        h.destroy(); // a routine cannot start on an inactive object
        return;
    }
    World::instance().startRoutine(*this, h);
}

void Component::stopAllRoutines() {
    World::instance().stopRoutines(*this);
}

} // namespace engine
