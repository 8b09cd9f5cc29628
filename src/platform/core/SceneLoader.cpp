/*
 * Builds staged GameObjects from JSON: a named scene with its includes, a template, or a live
 * object that is first saved to JSON and then built again. SceneBuilder works in two passes:
 * object() builds a tree while references to other objects collect in the LoadContext, then
 * resolve() looks them up once the roots are added. A template inside a tree goes through
 * stagePrefab with its own builder and context. The first error ends the staging and empties the
 * output. The parsed-file cache and the template chain are unlocked statics, so staging calls must
 * not overlap.
 */
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <future>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/FieldTraits.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {

// Builds the objects of one file (a scene file, an included file or a template) and resolves the
// references written in it against that file's own objects.
class SceneBuilder {
  public:
    // The builder keeps references to out and ctx, so both must outlive it. The prefab flag
    // decides how lookup() reads a path: from the template's one root when true, by name among all
    // the roots when false.
    SceneBuilder(StagedObjects& out, LoadContext& ctx, bool prefab) : out_(out), ctx_(ctx), prefab_(prefab) {}

    // Returns null once an error is recorded. Objects built up to then stay in out_ until the
    // staging function empties it.
    GameObject* object(const Json& j, GameObject* parent, const std::string& pointer);
    // Roots have to be added before resolve(), because lookup() starts from this list.
    void addRoot(GameObject* o) { fileRoots_.push_back(o); }
    bool resolve();

  private:
    GameObject* instantiateTemplate(const std::string& ref);
    void components(GameObject& o, const Json& list, const std::string& pointer);
    void rect(GameObject& o, const Json& j);
    GameObject* lookup(std::string_view path) const;

    // Owns each object built here, children included; the transforms link to one another with raw
    // pointers only.
    StagedObjects& out_;
    LoadContext& ctx_;
    bool prefab_;
    std::vector<GameObject*> fileRoots_;
};

namespace {
// Templates may use templates, this many deep; a template that comes back to itself is refused.
constexpr size_t kMaxTemplateDepth = 16;

// The templates being built, outermost first ("templates/pursuit/traffic_car.json").
std::vector<std::string>& templateChain() {
    static std::vector<std::string> chain;
    return chain;
}

std::string templateFile(const std::string& name) {
    return "templates/" + name + ".json";
}

// object() refuses a key that is not listed here. A key newly written by saveObject must be added
// to this list and read in object(), or copying an object fails.
const std::vector<std::string> kObjectKeys = {"name",       "tag",      "layer",   "active",
                                              "position",   "rotation", "scale",   "rect",
                                              "components", "children", "template"};

} // namespace

// Stages the template on its own and hands its objects over to this builder's output. The
// template's references are already resolved by then, against its own root, so they cannot reach
// into the file that uses it.
GameObject* SceneBuilder::instantiateTemplate(const std::string& ref) {
    std::string kind, name, error;
    if (!AssetDatabase::instance().parseReference(ref, kind, name) || kind != "template") {
        ctx_.error("\"template\" expects \"template:name\", got \"" + ref + "\"");
        return nullptr;
    }
    // The chain holds the templates currently being built around this reference. If a uses b and b
    // uses a again, the chain is a, b; the search finds a, and the message reads "templates/a.json
    // -> templates/b.json -> templates/a.json".
    const auto& chain = templateChain();
    if (std::find(chain.begin(), chain.end(), templateFile(name)) != chain.end()) {
        std::string cycle;
        for (auto it = std::find(chain.begin(), chain.end(), templateFile(name)); it != chain.end(); ++it)
            cycle += *it + " -> ";
        ctx_.error("template cycle: " + cycle + templateFile(name));
        return nullptr;
    }
    // Sixteen templates can be open at once, and a reference that would open the seventeenth stops
    // here.
    if (chain.size() >= kMaxTemplateDepth) {
        ctx_.error("templates nest deeper than " + std::to_string(kMaxTemplateDepth) + " (from " +
                   chain.front() + ")");
        return nullptr;
    }
    auto prefab = std::dynamic_pointer_cast<PrefabAsset>(AssetDatabase::instance().load(kind, name, error));
    if (!prefab) {
        ctx_.error(error);
        return nullptr;
    }
    // A separate container is needed because stagePrefab empties its output on failure and puts
    // the root into roots, while this object may be a child in the outer tree.
    StagedObjects staged;
    if (!SceneLoader::stagePrefab(*prefab, staged, error)) {
        ctx_.error(error);
        return nullptr;
    }
    // The pointer stays valid after the move below, since moving a unique_ptr leaves the object
    // where it is. A successful stagePrefab has added exactly one root.
    GameObject* root = staged.roots.front();
    for (auto& o : staged.objects)
        out_.objects.push_back(std::move(o));
    return root;
}

// Builds one object and, by recursion, its children. With "template" the object starts as a
// finished instance and the other keys are applied over it, so a key left out keeps the template's
// value. The context's pointer is moved along before each value so that an error names the place
// in the file.
GameObject* SceneBuilder::object(const Json& j, GameObject* parent, const std::string& pointer) {
    ctx_.pointer = pointer;
    if (!j.is_object()) {
        ctx_.error("expected an object");
        return nullptr;
    }
    // Keys are checked before anything is built, so a misspelt key is an error and not a setting
    // that is quietly ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end()) {
            ctx_.pointer = pointer + "/" + it.key();
            ctx_.error("unknown object key '" + it.key() + "'");
            return nullptr;
        }
    GameObject* o = nullptr;
    if (j.contains("template")) {
        ctx_.pointer = pointer + "/template";
        if (!j["template"].is_string()) {
            ctx_.error("\"template\" expects \"template:name\"");
            return nullptr;
        }
        o = instantiateTemplate(j["template"].get<std::string>());
        if (!o) return nullptr;
    } else {
        // The vector may grow while children are built, but o points at the object itself and not
        // at the vector's slot.
        out_.objects.push_back(std::make_unique<GameObject>());
        o = out_.objects.back().get();
    }
    // The name is read first because the object path used in later error messages is made from it.
    if (auto it = j.find("name"); it != j.end()) {
        ctx_.pointer = pointer + "/name";
        if (!it->is_string()) {
            ctx_.error("\"name\" is text");
            return nullptr;
        }
        o->name_ = it->get<std::string>();
    }
    // On entry objectPath is the parent's path, and it is put back before a successful return. A
    // child Wheel of a root Car is reported as "Car/Wheel".
    std::string parentPath = ctx_.objectPath;
    std::string myPath = parent ? parentPath + "/" + o->name() : o->name();
    ctx_.objectPath = myPath;
    ctx_.field.clear();
    if (auto it = j.find("tag"); it != j.end()) {
        ctx_.pointer = pointer + "/tag";
        if (!it->is_string()) {
            ctx_.error("\"tag\" is text");
            return nullptr;
        }
        o->tag_ = it->get<std::string>();
    }
    if (auto it = j.find("layer"); it != j.end()) {
        ctx_.pointer = pointer + "/layer";
        // The layer stays -1, and is refused below, for values that are neither text nor an
        // integer: 3.0 is a floating-point number in JSON and fails. 32 fits an int but lies
        // outside the range 0 to 31.
        int layer = -1;
        if (it->is_string())
            layer = Layers::index(it->get<std::string>());
        else if (it->is_number_integer() && !numberFits(it->get<double>(), layer))
            layer = -1;
        if (layer < 0 || layer > 31) {
            ctx_.error("unknown layer " + it->dump());
            return nullptr;
        }
        o->layer_ = layer;
    }
    if (auto it = j.find("active"); it != j.end()) {
        ctx_.pointer = pointer + "/active";
        if (!it->is_boolean()) {
            ctx_.error("\"active\" is true or false");
            return nullptr;
        }
        o->activeSelf_ = it->get<bool>();
    }
    // The loaders write straight into the transform's private members, so markChanged() has to
    // follow once they are done.
    Transform& t = o->transform();
    if (auto it = j.find("position"); it != j.end()) {
        ctx_.pointer = pointer + "/position";
        FieldTraits<Vec3>::load(t.localPosition_, *it, ctx_);
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        ctx_.pointer = pointer + "/rotation";
        FieldTraits<Quat>::load(t.localRotation_, *it, ctx_);
    }
    if (auto it = j.find("scale"); it != j.end()) {
        ctx_.pointer = pointer + "/scale";
        FieldTraits<Vec3>::load(t.localScale_, *it, ctx_);
    }
    t.markChanged();
    if (auto it = j.find("rect"); it != j.end()) {
        ctx_.pointer = pointer + "/rect";
        rect(*o, *it);
    }
    // The vector, rotation and rect loaders return nothing here, so their errors are picked up at
    // this point, before the object is linked to its parent.
    if (ctx_.failed()) return nullptr;
    // New children go after those a template already gave the parent, in file order. Both
    // directions of the link are set by hand and must agree.
    if (parent) {
        t.parent_ = &parent->transform();
        parent->transform().children_.push_back(&t);
    }
    if (auto it = j.find("components"); it != j.end()) components(*o, *it, pointer + "/components");
    if (ctx_.failed()) return nullptr;
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) {
            ctx_.pointer = pointer + "/children";
            ctx_.error("\"children\" is a list of objects");
            return nullptr;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            ctx_.objectPath = myPath;
            if (!object((*it)[i], o, pointer + "/children/" + std::to_string(i))) return nullptr;
        }
    }
    ctx_.objectPath = parentPath;
    return o;
}

// Keys that are absent keep the rect's present values, which on a template instance are the
// template's. Setting hasRect also makes saveObject write the rect.
void SceneBuilder::rect(GameObject& o, const Json& j) {
    if (!j.is_object()) return ctx_.error("\"rect\" is an object");
    o.hasRect = true;
    UiRect& r = o.rect;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        // Shorthand for an anchor that is a point: [0.5, 1] sets both anchorMin and anchorMax to
        // (0.5, 1).
        if (k == "anchor") {
            FieldTraits<Vec2>::load(r.anchorMin, *it, ctx_);
            r.anchorMax = r.anchorMin;
        } else if (k == "anchorMin")
            FieldTraits<Vec2>::load(r.anchorMin, *it, ctx_);
        else if (k == "anchorMax")
            FieldTraits<Vec2>::load(r.anchorMax, *it, ctx_);
        else if (k == "pivot")
            FieldTraits<Vec2>::load(r.pivot, *it, ctx_);
        else if (k == "position")
            FieldTraits<Vec2>::load(r.position, *it, ctx_);
        else if (k == "size")
            FieldTraits<Vec2>::load(r.size, *it, ctx_);
        else
            ctx_.error("unknown rect key '" + k + "'");
    }
}

// Creates or finds the component for each entry, then applies "enabled" and "fields" to it. Errors
// are left in the context, which object() checks after the call.
void SceneBuilder::components(GameObject& o, const Json& list, const std::string& pointer) {
    ctx_.pointer = pointer;
    if (!list.is_array()) return ctx_.error("\"components\" is a list");
    for (size_t i = 0; i < list.size() && !ctx_.failed(); ++i) {
        std::string cp = pointer + "/" + std::to_string(i);
        ctx_.pointer = cp;
        ctx_.field.clear();
        const Json& c = list[i];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            return ctx_.error("a component needs a \"type\"");
        std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        ctx_.pointer = cp + "/type";
        if (!type || !type->isComponent) return ctx_.error("unknown component type '" + typeName + "'");
        if (!type->create) return ctx_.error("component type '" + typeName + "' cannot be created from data");
        // On a template instance, a component of a type the template already has is that component.
        Component* comp = nullptr;
        // Type records are compared by address, so a component of a derived type is not taken for
        // its base type.
        for (auto& existing : o.components_)
            if (existing->typeInfo() == type) {
                comp = existing.get();
                break;
            }
        if (!comp) {
            auto made = type->create();
            // The owner and the type record are set before any field is loaded. The search above
            // and saveObject both depend on typeInfo_.
            made->gameObject_ = &o;
            made->typeInfo_ = type;
            comp = made.get();
            o.components_.push_back(std::move(made));
        }
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& k = it.key();
            if (k == "type" || k == "fields") continue;
            ctx_.pointer = cp + "/" + k;
            if (k == "enabled") {
                if (!it->is_boolean()) return ctx_.error("\"enabled\" is true or false");
                comp->enabled_ = it->get<bool>();
            } else {
                return ctx_.error("unknown component key '" + k + "'");
            }
        }
        auto fit = c.find("fields");
        if (fit == c.end()) continue;
        ctx_.pointer = cp + "/fields";
        if (!fit->is_object()) return ctx_.error("\"fields\" is an object");
        // The field loaders cast this void* back to the registered type, so it has to come from
        // fromComponent and not from comp directly.
        void* self = type->fromComponent(comp);
        for (auto f = fit->begin(); f != fit->end() && !ctx_.failed(); ++f) {
            ctx_.pointer = cp + "/fields/" + f.key();
            ctx_.field = typeName + "." + f.key();
            const FieldInfo* info = type->field(f.key());
            // A property is found by name but has no load function, so it is reported as unknown
            // too.
            if (!info || !info->load) return ctx_.error("unknown field");
            info->load(self, f.value(), ctx_);
        }
        ctx_.field.clear();
    }
}

// Returns null when any step of the path finds nothing; resolve() turns that into an error.
GameObject* SceneBuilder::lookup(std::string_view path) const {
    if (path.size() > 1 && path.front() == '@') {
        // A live object outside a copied tree: "@slot:generation".
        auto colon = path.find(':');
        // For "@12:3" the slot is 12 and the generation 3. A part that is not a number leaves its
        // 0 in place.
        uint32_t slot = 0, gen = 0;
        if (colon == std::string_view::npos) return nullptr;
        std::from_chars(path.data() + 1, path.data() + colon, slot);
        std::from_chars(path.data() + colon + 1, path.data() + path.size(), gen);
        return dynamic_cast<GameObject*>(ObjectSlots::find(slot, gen));
    }
    GameObject* cur = nullptr;
    auto childNamed = [](GameObject* o, std::string_view seg) -> GameObject* {
        // "[n]" picks a child by index, which can tell apart children of the same name. A child
        // whose own name has this form cannot be reached by name, because this branch returns in
        // either case.
        if (seg.size() > 2 && seg.front() == '[' && seg.back() == ']') {
            int idx = -1;
            std::from_chars(seg.data() + 1, seg.data() + seg.size() - 1, idx);
            Transform* t = o->transform().child(idx);
            return t ? &t->gameObject() : nullptr;
        }
        // With equal names the first child wins.
        for (auto* c : o->transform().children())
            if (c->gameObject().name() == seg) return &c->gameObject();
        return nullptr;
    };
    // Without a slash the position is npos, so first is the whole path and the loop at the end
    // does not run.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    GameObject* root = fileRoots_.empty() ? nullptr : fileRoots_.front();
    if (prefab_) {
        // Paths in a template start at the template's root: "." is the root, "Chassis/tire_fl11" a child.
        if (first == ".")
            cur = root;
        else if (root) {
            // A child takes precedence over the root's own name. In a template whose root is Car,
            // "Car/Wheel" starts at the root only if no child is called Car.
            cur = childNamed(root, first);
            if (!cur && first == root->name()) cur = root;
        }
    } else {
        // Roots are searched in the order they were added, so with equal names the earliest one is
        // used.
        for (GameObject* r : fileRoots_)
            if (r->name() == first) {
                cur = r;
                break;
            }
    }
    // Each turn drops the segment already matched: "A/B/C" becomes "B/C" and looks for B, then
    // becomes "C" and looks for C. A missing segment sets cur to null and ends the walk.
    while (cur && slash != std::string_view::npos) {
        path = path.substr(slash + 1);
        slash = path.find('/');
        cur = childNamed(cur, path.substr(0, slash));
    }
    return cur;
}

// Runs after all objects exist, so a reference may point to an object that comes later in the
// file. Each entry supplies its own assign, which can still refuse the target and give a reason,
// and the first failure ends the loop.
bool SceneBuilder::resolve() {
    for (auto& p : ctx_.pending()) {
        if (ctx_.failed()) break;
        GameObject* target = lookup(p.path);
        std::string reason;
        if (!target)
            reason = "no object at path '" + p.path + "'";
        else if (p.assign(target, reason))
            continue;
        std::string msg = p.where();
        if (!p.objectPath.empty()) msg += ": object '" + p.objectPath + "'";
        if (!p.field.empty()) msg += " field '" + p.field + "'";
        // error() has to be called first to mark the context as failed; the text it recorded is
        // then replaced.
        ctx_.error(reason);
        // The context's own location is that of the last value read; report the reference's instead.
        const_cast<std::string&>(ctx_.firstError()) = msg + ": " + reason;
    }
    // The entries are dropped on failure as well, since the caller then destroys the objects they
    // were collected for.
    ctx_.pending().clear();
    return !ctx_.failed();
}

namespace {
// Scene files read before, by their path, while their size and time of change hold. The files of the scene
// being loaded stay parsed, so loading it again (a restart) builds straight from the documents. The files
// of other scenes are packed (CBOR, a tenth of the parsed size) and unpacked when their scene comes back,
// in half the time a parse takes: a race holds the menu's half megabyte of JSON in 0.2 MB, not 2.7 MB.
// Packing runs on a worker while the next scene loads and plays; a scene that comes back first waits for it.
struct ParsedFile {
    // Time and size must both match the file on disk for the entry to be used.
    std::filesystem::file_time_type changed;
    uintmax_t size = 0;
    std::string scene; // the scene that read it last
    // An entry holds either doc or packed: packOtherScenes moves the document out as it sets the
    // future, and unpack puts a document back.
    std::shared_ptr<const JsonDoc> doc;
    std::shared_future<std::vector<uint8_t>> packed; // while `doc` is empty
};

std::unordered_map<std::string, ParsedFile>& parsedFiles() {
    static std::unordered_map<std::string, ParsedFile> parsed;
    return parsed;
}

// The worker packing the documents the last scene load left behind (a later load, or the end of the
// program, waits for it).
std::future<void>& packing() {
    static std::future<void> job;
    return job;
}

// Packs the documents that other scenes read, on one worker. It holds the last reference to each document
// and lets it go once packed.
void packOtherScenes(const std::string& scene) {
    // The worker gets its own list of documents and promises and does not touch the map, which
    // therefore needs no lock.
    std::vector<std::pair<std::shared_ptr<const JsonDoc>, std::promise<std::vector<uint8_t>>>> work;
    for (auto& [path, file] : parsedFiles())
        if (file.doc && file.scene != scene) {
            // Moving the pointer out empties file.doc, and the future is stored before the worker
            // starts, so an early reader finds something to wait on. A file that the new scene
            // shares with the last one still carries the old scene's name and is packed as well.
            auto& [doc, bytes] = work.emplace_back(std::move(file.doc), std::promise<std::vector<uint8_t>>());
            file.packed = bytes.get_future().share();
        }
    if (work.empty()) return;
    // Waiting first keeps it to one worker at a time. Assigning over a running std::async future
    // would also block, but only after the new worker had started.
    if (packing().valid()) packing().wait();
    packing() = std::async(std::launch::async, [work = std::move(work)]() mutable {
        for (auto& [doc, bytes] : work) {
            // The bytes are published before the document is freed, so a waiting reader is not
            // held up by the freeing.
            bytes.set_value(Json::to_cbor(doc->root));
            doc.reset();
        }
    });
}

// Called only when file.doc is empty, which means packed was set. get() blocks until the worker
// has reached this document.
std::shared_ptr<const JsonDoc> unpack(const std::string& path, ParsedFile& file) {
    auto doc = std::make_shared<JsonDoc>();
    doc->file = path;
    doc->root = Json::from_cbor(file.packed.get());
    doc->releaseText();
    file.packed = {};
    return doc;
}

// Returns the cached document when the file is unchanged, unpacking it if needed, and otherwise
// reads and parses the file. On failure it returns null with the reason in error.
std::shared_ptr<const JsonDoc> loadDoc(const std::string& relative, const std::string& scene,
                                       std::string& error) {
    auto& parsed = parsedFiles();
    auto path = AssetDatabase::instance().resolve(relative);
    if (!path) {
        error = "no file " + relative;
        return nullptr;
    }
    // If the time or the size cannot be read, the cache is neither consulted nor filled, and the
    // file is simply parsed.
    std::error_code ec;
    const auto changed = std::filesystem::last_write_time(*path, ec);
    const uintmax_t size = ec ? 0 : std::filesystem::file_size(*path, ec);
    const std::string key = path->string();
    if (!ec)
        if (auto it = parsed.find(key);
            it != parsed.end() && it->second.changed == changed && it->second.size == size) {
            ParsedFile& file = it->second;
            if (!file.doc) file.doc = unpack(key, file);
            // Marks the file as belonging to this scene, so that loading the same scene again
            // leaves it parsed.
            file.scene = scene;
            return file.doc;
        }
    std::string text;
    if (!readTextFile(*path, text)) {
        error = "cannot read " + key;
        return nullptr;
    }
    auto doc = std::make_shared<JsonDoc>();
    if (!parseJsonDoc(std::move(text), key, *doc, error)) return nullptr;
    doc->releaseText();
    // Replaces an outdated entry if there is one. A worker still packing the old document is not
    // disturbed, as it holds its own reference and promise.
    if (!ec) parsed[key] = ParsedFile{changed, size, scene, doc, {}};
    return doc;
}

} // namespace

// Loads the scene's main file and whatever it includes, builds all their roots, then resolves the
// references once at the end. On failure out is empty and error holds the first problem.
bool SceneLoader::stageScene(const std::string& name, StagedObjects& out, std::string& error) {
    // A scene name maps to one file directly in scenes/, so it may hold no slash and no "..".
    if (name.empty() || name.find("..") != std::string::npos || name.find('/') != std::string::npos) {
        error = "bad scene name '" + name + "'";
        return false;
    }
    // Every file of the scene goes through one builder, so references may cross included files.
    std::vector<std::shared_ptr<const JsonDoc>> docs;
    std::vector<std::string> files{"scenes/" + name + ".json"};
    LoadContext ctx;
    SceneBuilder builder(out, ctx, false);
    // The message is copied from the context before out is emptied; the builder's reference to out
    // stays valid because the object is only assigned to.
    auto fail = [&] {
        error = ctx.firstError();
        out = StagedObjects{};
        return false;
    };
    // Has to come before the first loadDoc, which marks files with the new scene's name. On a
    // restart the names match, so nothing is packed.
    packOtherScenes(name);
    // files grows while this loop runs, hence the index and not an iterator. If the main file
    // includes a and b, and a includes c, the order is main, a, b, c, and the roots come out in
    // that order.
    for (size_t f = 0; f < files.size(); ++f) {
        std::shared_ptr<const JsonDoc> doc = loadDoc(files[f], name, error);
        if (!doc) {
            error = "cannot load scene '" + name + "': " + error;
            out = StagedObjects{};
            return false;
        }
        ctx.doc = doc.get();
        ctx.pointer.clear();
        ctx.objectPath.clear();
        const Json& root = doc->root;
        if (!root.is_object()) {
            ctx.error("a scene file is an object with \"objects\"");
            return fail();
        }
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "scene" && it.key() != "objects" && it.key() != "includes") {
                ctx.pointer = "/" + it.key();
                ctx.error("unknown scene key '" + it.key() + "'");
                return fail();
            }
        if (auto inc = root.find("includes"); inc != root.end()) {
            ctx.pointer = "/includes";
            if (!inc->is_array()) {
                ctx.error("\"includes\" is a list of file names under scenes/");
                return fail();
            }
            for (size_t i = 0; i < inc->size(); ++i) {
                const Json& e = (*inc)[i];
                ctx.pointer = "/includes/" + std::to_string(i);
                if (!e.is_string() || e.get<std::string>().find("..") != std::string::npos) {
                    ctx.error("an include is a file name under scenes/");
                    return fail();
                }
                // An include carries its own extension and may lie in a subfolder: "hud.json"
                // becomes "scenes/hud.json".
                std::string file = "scenes/" + e.get<std::string>();
                // Each name is queued once, so files that include each other do not loop and a
                // file included twice is built once.
                if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
            }
        }
        if (auto objs = root.find("objects"); objs != root.end()) {
            if (!objs->is_array()) {
                ctx.pointer = "/objects";
                ctx.error("\"objects\" is a list");
                return fail();
            }
            for (size_t i = 0; i < objs->size(); ++i) {
                GameObject* o = builder.object((*objs)[i], nullptr, "/objects/" + std::to_string(i));
                if (!o) return fail();
                // The builder needs the root for path lookup and the caller needs it in out.roots,
                // so it goes into both lists.
                builder.addRoot(o);
                out.roots.push_back(o);
            }
        }
        // Keeps the document alive until the references are resolved, since the context holds only
        // a raw pointer to it.
        docs.push_back(std::move(doc));
    }
    if (!builder.resolve()) return fail();
    return true;
}

// Builds one template and resolves its references against its own root. A failure empties the
// whole of out, so a caller that already has objects staged must pass a separate container, as
// instantiateTemplate does.
bool SceneLoader::stagePrefab(const PrefabAsset& prefab, StagedObjects& out, std::string& error) {
    // A template asset made at run time has no name and cannot be named by another one.
    struct InChain {
        // Push and pop must match on each way out, so the flag remembers whether this call pushed
        // and the destructor does the rest. The entry has to be in place before the builder runs,
        // because nested templates look for it.
        bool named;
        explicit InChain(const std::string& name) : named(!name.empty()) {
            if (named) templateChain().push_back(templateFile(name));
        }
        ~InChain() {
            if (named) templateChain().pop_back();
        }
    } inChain(prefab.name);
    LoadContext ctx;
    ctx.doc = prefab.doc.get();
    SceneBuilder builder(out, ctx, true);
    // The JSON pointer used in error messages: empty when the template's root is the whole
    // document, "/object" when it sits under that key.
    std::string pointer = prefab.root == &prefab.doc->root ? "" : "/object";
    GameObject* root = builder.object(*prefab.root, nullptr, pointer);
    // The comma operator adds the root before resolve() runs, as paths in a template start from
    // it.
    if (!root || (builder.addRoot(root), !builder.resolve())) {
        error = ctx.firstError();
        out = StagedObjects{};
        return false;
    }
    out.roots.push_back(root);
    return true;
}

// Writes an object and its subtree in the form object() reads. An object that came from a template
// is written out in full, with no "template" key, so building it again does not load the template.
Json SceneLoader::saveObject(const GameObject& o, SaveContext& ctx) {
    Json j;
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["layer"] = o.layer();
    j["active"] = o.activeSelf();
    j["position"] = FieldTraits<Vec3>::save(o.transform().localPosition(), ctx);
    j["rotation"] = FieldTraits<Quat>::save(o.transform().localRotation(), ctx);
    j["scale"] = FieldTraits<Vec3>::save(o.transform().localScale(), ctx);
    if (o.hasRect) {
        const UiRect& r = o.rect;
        j["rect"] = {{"anchorMin", {r.anchorMin.x, r.anchorMin.y}},
                     {"anchorMax", {r.anchorMax.x, r.anchorMax.y}},
                     {"pivot", {r.pivot.x, r.pivot.y}},
                     {"position", {r.position.x, r.position.y}},
                     {"size", {r.size.x, r.size.y}}};
    }
    Json comps = Json::array();
    for (const auto& c : o.components()) {
        const TypeInfo* type = c->typeInfo();
        // A type without create is left out because components() would refuse it, and one about to
        // be destroyed does not belong in a copy.
        if (!type || !type->create || c->destroyPending()) continue;
        Json cj;
        cj["type"] = type->name;
        cj["enabled"] = c->enabled();
        const void* self = type->fromComponent(const_cast<Component*>(c.get()));
        Json fields = Json::object();
        // Goes from the type itself up through its bases and keeps the first field of each name,
        // so a derived type's field hides a base's field of the same name. Properties have no save
        // and are passed over.
        for (const TypeInfo* t = type; t; t = t->base())
            for (const auto& f : t->fields)
                if (f.save && !fields.contains(f.name)) fields[f.name] = f.save(self, ctx);
        cj["fields"] = std::move(fields);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json children = Json::array();
    // Children about to be destroyed are left out, so indices in the copy can differ from those in
    // the original.
    for (const Transform* ch : o.transform().children())
        if (!ch->gameObject().destroyPending()) children.push_back(saveObject(ch->gameObject(), ctx));
    j["children"] = std::move(children);
    return j;
}

// Copies a live object by saving it to JSON in memory and building that document, so only what
// saveObject writes is carried over. The copy is staged as a root without a parent, even if the
// original has one.
bool SceneLoader::stageCopy(const GameObject& original, StagedObjects& out, std::string& error) {
    SaveContext save;
    // Gives the field savers the top of the copied tree. lookup() reads plain paths from the
    // copy's root, and an "@slot:generation" path as an object outside the tree.
    save.root = &original;
    auto doc = std::make_shared<JsonDoc>();
    doc->file = "<copy of " + original.name() + ">";
    doc->root = saveObject(original, save);
    LoadContext ctx;
    ctx.doc = doc.get();
    // The load context borrows the assets collected while saving, so save must stay alive until
    // resolve() has finished.
    ctx.extraAssets = &save.extraAssets;
    SceneBuilder builder(out, ctx, true);
    GameObject* root = builder.object(doc->root, nullptr, "");
    if (!root || (builder.addRoot(root), !builder.resolve())) {
        error = ctx.firstError();
        out = StagedObjects{};
        return false;
    }
    out.roots.push_back(root);
    return true;
}

} // namespace engine
