/*
 * Samples the positions of cars during play and draws them as a map seen from above. start() arms
 * the recording, recordFrame() adds points while it is armed, and write() measures the scene,
 * scales a canvas to it and paints from the ground up, so later layers cover earlier ones. The
 * recording lives in g, which start() and stop() replace whole. The registered types and route
 * sources are kept apart from it and survive both.
 */
#include "platform/vehicle/TracePng.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/Mesh.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WaypointRoute.h"

namespace engine::trace {

namespace {

constexpr size_t kPointsPerCar = 36000; // an hour at ten points a second; halved in place when full
constexpr double kSampleEvery = 0.1;    // s of game time
constexpr int kMaxSide = 1600;          // px

// One car's track. Its memory is bounded: when the reserved storage is full, the points are
// thinned and later samples are taken more sparsely.
struct Path {
    Ref<GameObject> car;
    std::string name;
    std::vector<Vec2> points; // x, z
    int keepEvery = 1;        // after halving, only every n-th sample is kept
    long samples = 0;
};

// The whole recording. The far negative lastSample makes the first recordFrame() after start()
// take a sample at once.
struct State {
    bool active = false;
    std::string path;
    std::vector<Path> paths;
    double lastSample = -1e9;
} g;

// Capacity is the limit here, so the caller must have reserved storage before the first point.
// With room for 36000 points, the 36001st sample leaves points 0, 2, 4 and so on, 18000 in all,
// and doubles keepEvery to 2. Because samples counts from 0, the points added afterwards continue
// the same even spacing.
void addPoint(Path& p, const Vec3& at) {
    if (p.samples++ % p.keepEvery != 0) return;
    if (p.points.size() == p.points.capacity()) {
        // Full: keep every other point, in place.
        size_t w = 0;
        for (size_t r = 0; r < p.points.size(); r += 2)
            p.points[w++] = p.points[r];
        p.points.resize(w);
        p.keepEvery *= 2;
    }
    p.points.push_back({at.x, at.z});
}

struct Rgb {
    unsigned char r, g, b;
};

class Canvas {
  public:
    // One scale serves both axes, so shapes are not distorted, and the longer side fills the
    // picture less its margins. An area of 780 by 390 m gets 2 px per metre and a picture of 1600
    // by 820. The minimum of 1 m avoids dividing by zero when all points coincide.
    Canvas(float minX, float minZ, float maxX, float maxZ) : minX_(minX), maxZ_(maxZ) {
        float w = std::max(maxX - minX, 1.0f), h = std::max(maxZ - minZ, 1.0f);
        scale_ = static_cast<float>(kMaxSide - 2 * kMargin) / std::max(w, h);
        width_ = static_cast<int>(w * scale_) + 2 * kMargin;
        height_ = static_cast<int>(h * scale_) + 2 * kMargin;
        pixels_.assign(size_t(width_) * size_t(height_) * 3, 0);
        fill({38, 52, 38});
    }
    int width() const { return width_; }
    int height() const { return height_; }
    // Seen from above with +x to the right and +z up the picture.
    float px(float x) const { return (x - minX_) * scale_ + kMargin; }
    float py(float z) const { return (maxZ_ - z) * scale_ + kMargin; }
    // The inverse of px() and py(), taken at the pixel's centre; the y of the result holds world
    // z.
    Vec2 worldAt(int x, int y) const {
        return {(float(x) + 0.5f - kMargin) / scale_ + minX_, maxZ_ - (float(y) + 0.5f - kMargin) / scale_};
    }
    void fill(Rgb c) {
        for (size_t i = 0; i < pixels_.size(); i += 3)
            set(i, c);
    }
    // Clips to the picture, so lines and discs may run over the edge without checks of their own.
    void dot(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        set((size_t(y) * size_t(width_) + size_t(x)) * 3, c);
    }
    void disc(float cx, float cy, float r, Rgb c) {
        for (int y = int(cy - r); y <= int(cy + r); ++y)
            for (int x = int(cx - r); x <= int(cx + r); ++x)
                if ((float(x) - cx) * (float(x) - cx) + (float(y) - cy) * (float(y) - cy) <= r * r)
                    dot(x, y, c);
    }
    // Steps along the longer axis, about one pixel at a time, so the line has no gaps. A line of
    // no length still gets one step, which draws a dot and avoids dividing by zero.
    void line(float x0, float y0, float x1, float y1, Rgb c, float thickness = 1.0f) {
        float len = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
        int n = std::max(1, int(len));
        for (int i = 0; i <= n; ++i) {
            float t = float(i) / float(n);
            float x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            if (thickness <= 1.0f)
                dot(int(x), int(y), c);
            else
                disc(x, y, thickness * 0.5f, c);
        }
    }
    // Tests each pixel centre in the clipped bounding box by its three barycentric weights.
    // Dividing by the signed area makes the test work for either winding, which matters because
    // turning z upside down reverses it.
    void triangle(Vec2 a, Vec2 b, Vec2 c, Rgb col) {
        int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
        int x1 = std::min(width_ - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
        int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
        int y1 = std::min(height_ - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
        float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // A triangle seen edge-on has no area to divide by and is not drawn.
        if (std::fabs(area) < 1e-6f) return;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float qx = float(x) + 0.5f, qy = float(y) + 0.5f;
                float w0 = ((b.x - qx) * (c.y - qy) - (b.y - qy) * (c.x - qx)) / area;
                float w1 = ((c.x - qx) * (a.y - qy) - (c.y - qy) * (a.x - qx)) / area;
                float w2 = 1.0f - w0 - w1;
                // The small negative tolerance lets neighbouring triangles overlap on their common
                // edge instead of leaving a seam of background pixels.
                if (w0 >= -1e-4f && w1 >= -1e-4f && w2 >= -1e-4f) dot(x, y, col);
            }
    }
    bool save(const std::string& path) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = png_uint_32(width_);
        image.height = png_uint_32(height_);
        image.format = PNG_FORMAT_RGB;
        // A row stride of 0 tells libpng that the rows are packed without padding, as they are in
        // pixels_.
        bool ok = png_image_write_to_file(&image, path.c_str(), 0, pixels_.data(), 0, nullptr) != 0;
        if (!ok) Log::error("Trace picture " + path + " could not be written: " + image.message);
        png_image_free(&image);
        return ok;
    }

  private:
    void set(size_t i, Rgb c) {
        pixels_[i] = c.r;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.b;
    }
    static constexpr int kMargin = 20;
    float minX_, maxZ_, scale_;
    int width_, height_;
    std::vector<unsigned char> pixels_;
};

const Rgb kPalette[] = {{255, 80, 80},  {80, 160, 255}, {255, 210, 60},  {120, 230, 120}, {230, 120, 255},
                        {255, 150, 60}, {60, 230, 220}, {255, 255, 255}, {180, 180, 90},  {255, 120, 170}};

// A static inside a function is built on first use, so types can be registered from static
// initialisers in other files whatever order those run in.
std::vector<std::string>& trackedTypes() {
    static std::vector<std::string> types;
    return types;
}
std::vector<RouteSource>& routeSources() {
    static std::vector<RouteSource> sources;
    return sources;
}
bool traced(const GameObject& o) {
    if (o.getComponent<VehicleController>()) return true;
    for (const std::string& t : trackedTypes())
        if (o.getComponent(t)) return true;
    return false;
}

void collectRoutes(Transform& t, std::vector<WaypointRoute*>& out) {
    t.gameObject().getComponentsInChildren(out, true);
}

} // namespace

// Adds a component type whose objects are traced even without a VehicleController.
void trackType(std::string typeName) {
    trackedTypes().push_back(std::move(typeName));
}
void addRouteSource(RouteSource source) {
    routeSources().push_back(std::move(source));
}

// Discards any earlier recording, including one that was not written.
void start(const std::string& pngPath) {
    g = State{};
    g.active = true;
    g.path = pngPath;
    g.paths.reserve(32);
}

bool active() {
    return g.active;
}

void stop() {
    g = State{};
}

// The slack of 1e-9 accepts intervals that round to just under a tenth: in doubles 0.3 - 0.2 is
// slightly less than 0.1, and without it that sample would slip to a later frame.
void recordFrame() {
    if (!g.active || Time::time() - g.lastSample < kSampleEvery - 1e-9) return;
    g.lastSample = Time::time();
    for (const auto& b : PhysicsWorld::instance().bodies()) {
        GameObject& o = b->rigidbody->gameObject();
        if (!traced(o)) continue;
        Path* path = nullptr;
        // Matched by object, not by name, so two cars with the same name keep separate tracks.
        for (Path& p : g.paths)
            if (p.car.get() == &o) path = &p;
        if (!path) {
            // A car seen for the first time: its storage is reserved once, here.
            g.paths.emplace_back();
            path = &g.paths.back();
            path->car.reset(&o);
            path->name = o.name();
            path->points.reserve(kPointsPerCar);
        }
        addPoint(*path, o.transform().position());
    }
}

// Works in two passes, first the extent of all that will be drawn and then the drawing, because
// the canvas needs its scale before the first pixel. The recording stays active and keeps its
// points, so a later call writes the longer tracks to the same path.
bool write() {
    if (!g.active) return false;
    PhysicsWorld& pw = PhysicsWorld::instance();
    std::vector<WaypointRoute*> routes;
    for (GameObject* root : World::instance().activeScene().roots())
        collectRoutes(root->transform(), routes);

    // Starts inside out, so the first point sets all four limits, and minX > maxX later means that
    // nothing was found.
    float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
    auto grow = [&](float x, float z) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    };
    for (const auto& c : pw.colliders()) {
        // Colliders with a body can move, so just the static ones shape the map; cars count
        // through their recorded points.
        if (c->body) continue;
        Bounds b = c->collider->bounds();
        if (b.size.x > 5000 || b.size.z > 5000) continue; // endless ground boxes would shrink the rest
        grow(b.min().x, b.min().z);
        grow(b.max().x, b.max().z);
    }
    for (WaypointRoute* r : routes)
        for (int i = 0; i < r->pointCount(); ++i)
            grow(r->point(i).x, r->point(i).z);
    std::vector<std::vector<Vec3>> polylines;
    for (const RouteSource& source : routeSources())
        source(polylines);
    for (const auto& line : polylines)
        for (const Vec3& q : line)
            grow(q.x, q.z);
    for (const Path& p : g.paths)
        for (const Vec2& q : p.points)
            grow(q.x, q.y);
    // An empty scene gets a square of 100 m around the origin.
    if (minX > maxX) {
        minX = minZ = -50;
        maxX = maxZ = 50;
    }
    Canvas canvas(minX, minZ, maxX, maxZ);

    // Ground: terrains shaded by height.
    for (const auto& c : pw.colliders()) {
        auto* t = dynamic_cast<TerrainCollider*>(c->collider);
        if (!t) continue;
        Bounds b = t->bounds();
        // Keeps a flat terrain from dividing by zero.
        float range = std::max(t->size.y, 0.01f);
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                Vec2 w = canvas.worldAt(x, y);
                // Walks the picture's pixels rather than the terrain's samples, so the ground has
                // no holes at any scale; w.y is world z.
                if (w.x < b.min().x || w.x > b.max().x || w.y < b.min().z || w.y > b.max().z) continue;
                // Half the height range gives the colour 80, 140, 60.
                float h = std::clamp(t->sampleHeight({w.x, 0, w.y}) / range, 0.0f, 1.0f);
                canvas.dot(x, y,
                           {static_cast<unsigned char>(50 + 60 * h), static_cast<unsigned char>(95 + 90 * h),
                            static_cast<unsigned char>(45 + 30 * h)});
            }
    }
    // Static meshes: flat triangles are road (grey), steep ones walls (light).
    for (const auto& c : pw.colliders()) {
        auto* m = dynamic_cast<MeshCollider*>(c->collider);
        if (!m || c->body) continue;
        // Vertices held by the collider win over the shared mesh. With neither, the collider's own
        // empty lists are used, so a null sharedMesh is not followed.
        const bool inline_ = !m->vertices.empty() || !m->sharedMesh;
        const std::vector<Vec3>& v = inline_ ? m->vertices : m->sharedMesh->vertices();
        const std::vector<int>& tri = inline_ ? m->triangles : m->sharedMesh->triangles();
        const Transform& tr = m->transform();
        for (size_t i = 0; i + 2 < tri.size(); i += 3) {
            int ia = tri[i], ib = tri[i + 1], ic = tri[i + 2];
            int n = static_cast<int>(v.size());
            // A triangle with an index outside the vertex list is skipped, and the rest of the
            // mesh is still drawn.
            if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) continue;
            Vec3 a = tr.transformPoint(v[size_t(ia)]), b = tr.transformPoint(v[size_t(ib)]),
                 cc = tr.transformPoint(v[size_t(ic)]);
            Vec3 nrm = cross(b - a, cc - a).normalized();
            Vec2 pa{canvas.px(a.x), canvas.py(a.z)}, pb{canvas.px(b.x), canvas.py(b.z)},
                pc{canvas.px(cc.x), canvas.py(cc.z)};
            // The absolute value ignores winding. A limit of 0.7 counts slopes up to about 45
            // degrees as road.
            if (std::fabs(nrm.y) > 0.7f) {
                canvas.triangle(pa, pb, pc, {92, 92, 98});
            } else {
                // From above a vertical triangle collapses to a line, which a fill would drop for
                // lack of area; two of its edges already cover that line's full length.
                canvas.line(pa.x, pa.y, pb.x, pb.y, {230, 230, 230}, 2);
                canvas.line(pb.x, pb.y, pc.x, pc.y, {230, 230, 230}, 2);
            }
        }
    }
    // Static boxes (walls, buildings) filled; trigger volumes outlined in yellow.
    for (const auto& c : pw.colliders()) {
        auto* box = dynamic_cast<BoxCollider*>(c->collider);
        if (!box || c->body) continue;
        Bounds bb = box->bounds();
        // The same limit as in the extent pass: a box left out there would flood the picture here.
        if (bb.size.x > 5000 || bb.size.z > 5000) continue;
        const Transform& tr = box->transform();
        Vec3 h = box->size * 0.5f;
        // Listed in order around the box, so that neighbours form the outline and the two
        // triangles below share the diagonal from 0 to 2. The transform carries the box's rotation
        // into the map.
        Vec3 corners[4] = {{-h.x, 0, -h.z}, {h.x, 0, -h.z}, {h.x, 0, h.z}, {-h.x, 0, h.z}};
        Vec2 p[4];
        for (int i = 0; i < 4; ++i) {
            Vec3 w = tr.transformPoint(box->center + corners[i]);
            p[i] = {canvas.px(w.x), canvas.py(w.z)};
        }
        if (box->isTrigger) {
            for (int i = 0; i < 4; ++i)
                canvas.line(p[i].x, p[i].y, p[(i + 1) % 4].x, p[(i + 1) % 4].y, {250, 220, 60}, 2);
        } else {
            canvas.triangle(p[0], p[1], p[2], {150, 150, 160});
            canvas.triangle(p[0], p[2], p[3], {150, 150, 160});
        }
    }
    // Routes: red lines between cyan waypoints.
    for (WaypointRoute* r : routes) {
        int n = r->pointCount();
        for (int i = 0; i < n; ++i) {
            const Vec3& a = r->point(i);
            // On the last pass this asks for index n, so point() has to accept an index equal to
            // the count.
            const Vec3& b = r->point(i + 1);
            canvas.line(canvas.px(a.x), canvas.py(a.z), canvas.px(b.x), canvas.py(b.z), {200, 40, 40});
        }
        // A second loop, so that the waypoints lie on top of all the lines of their route.
        for (int i = 0; i < n; ++i)
            canvas.disc(canvas.px(r->point(i).x), canvas.py(r->point(i).z), 2.5f, {0, 230, 230});
    }
    // Polylines from the registered sources are drawn open: the last point joins the first only if
    // the source repeats it.
    for (const auto& line : polylines) {
        for (size_t i = 1; i < line.size(); ++i)
            canvas.line(canvas.px(line[i - 1].x), canvas.py(line[i - 1].z), canvas.px(line[i].x),
                        canvas.py(line[i].z), {200, 40, 40});
        for (const Vec3& q : line)
            canvas.disc(canvas.px(q.x), canvas.py(q.z), 2.5f, {0, 230, 230});
    }
    // Each car's path in its own colour, with a ring where it started.
    for (size_t k = 0; k < g.paths.size(); ++k) {
        const Path& p = g.paths[k];
        // The ten colours repeat, so the eleventh car shares the first one's.
        Rgb col = kPalette[k % (sizeof kPalette / sizeof kPalette[0])];
        for (size_t i = 1; i < p.points.size(); ++i)
            canvas.line(canvas.px(p.points[i - 1].x), canvas.py(p.points[i - 1].y), canvas.px(p.points[i].x),
                        canvas.py(p.points[i].y), col, 2);
        // Drawn after the car's own track, so the start stays visible where the path crosses it
        // again.
        if (!p.points.empty()) canvas.disc(canvas.px(p.points[0].x), canvas.py(p.points[0].y), 5, col);
    }
    bool ok = canvas.save(g.path);
    if (ok) Log::info("trace-png " + g.path + ": " + std::to_string(g.paths.size()) + " cars");
    return ok;
}

} // namespace engine::trace
