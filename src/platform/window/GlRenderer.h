#pragma once
// Draws the loaded scenes with OpenGL 3.3: every camera in depth order; the meshes of active renderers
// that fall inside its view, opaque ones front to back with back faces culled, transparent ones after them
// back to front; per-pixel sun light with a shadow map (quality 3 and above), specular highlights and a
// reflection of the sky that follow the material's "_Metallic" and "_Glossiness" (quality 2 and above), the
// nearest point and spot lights, emission, fog; the sky dome with its clouds and sun, on the pixels the
// opaque surfaces left empty; particle effects as billboards.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/window/Mat4.h"

namespace engine {

class Mesh;
class Material;
class Texture;
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

class GlRenderer {
  public:
    bool init(std::string& error);
    void shutdown();
    // Draws the world for a framebuffer of `width` × `height` pixels (at the lower qualities into a smaller
    // picture) and hands it to the driver, which may rasterise it while the caller goes on; finish() then
    // puts it in the current framebuffer.
    void render(int width, int height);
    // Stretches the smaller picture of the lower qualities over the framebuffer (nothing at full size).
    void finish();
    // The texture object of a picture (uploaded on first use; white when it has no pixels); for the widgets.
    unsigned textureFor(const std::shared_ptr<Texture>& texture);
    // What the last frame drew, for the benchmark and the console.
    struct Stats {
        int drawn = 0, culled = 0, shadowCasters = 0, lights = 0;
    };
    const Stats& stats() const { return stats_; }

    static constexpr int kMaxLights = 8;

  private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        bool twoSided = false;
        bool vertexAlpha = false; // some vertex colour is not opaque: drawn with the transparent surfaces
        uint64_t version = 0;
        std::weak_ptr<Mesh> owner;
        Vec3 center{};
        float radius = 0;
    };
    struct GpuTexture {
        unsigned id = 0;
        uint64_t version = 0;
        std::weak_ptr<Texture> owner;
    };
    // A material's values as the shader takes them, read again only when the material changes.
    struct MaterialLook {
        uint64_t version = 0;
        std::weak_ptr<const Material> owner;
        Color color{0.8f, 0.8f, 0.8f, 1};
        Color emission{0, 0, 0, 1};
        float metallic = 0, gloss = 0.2f;
        float fadeSeconds = 0; // "_FadeSeconds": vertices fade out that long after their birth time
        bool unlit = false, transparent = false, twoSided = false, additive = false;
        std::shared_ptr<Texture> texture;
        Vec2 texScale{1, 1}, texOffset{0, 0};
    };
    struct DrawItem {
        Mat4 model;
        GpuMesh* mesh = nullptr;
        const MaterialLook* look = nullptr;
        Vec3 center{}; // of the bounding sphere, in the world
        float radius = 0;
        float distance = 0;
        bool mirrored = false;
        bool twoSided = false;
        bool castsShadow = true;
    };
    struct SkyUniforms {
        int invViewProj, top, horizon, ground, stars, sunDir, sunColor, clouds, cloudCover, cloudColor, time;
    };
    struct MeshUniforms {
        int viewProj, lightVP, lightDir, lightColor, ambient, eye, fog, fogColor, fogStart, fogEnd, tex,
            model, color, emission, metallic, gloss, unlit, twoSided, time, fade, texScale, texOffset, skyTop,
            skyHorizon, skyGround, shadows, shadowMap, shadowTexel, lightPos, lightCol, lightSpot;
    };
    struct MeshProgram {
        unsigned id = 0;
        MeshUniforms u{};
    };
    struct ShadowUniforms {
        int viewProj, model;
    };
    struct ParticleUniforms {
        int view, proj, center, size, color, streak;
    };
    GpuMesh* meshFor(const std::shared_ptr<Mesh>& mesh);
    const MaterialLook& lookFor(const std::shared_ptr<Material>& material);
    void collect(const Camera& camera, const Mat4& viewProj, const Vec3& eye);
    void drawCamera(Camera& camera, int width, int height);
    void drawSky(const Mat4& viewRotation, const Mat4& proj, const Vec3& sunDir, const Color& sunColor);
    bool drawShadowMap(const Vec3& eye, const Vec3& forward, const Vec3& lightDir, Mat4& lightViewProj);
    void pickLights(const Vec3& eye, const Mat4& viewProj);
    void drawItems(bool transparent);
    void drawParticles(const Mat4& view, const Mat4& proj, const Camera& camera);
    void ensureShadowTarget(int size);
    void ensureSceneTarget(int width, int height);
    // The share of the window's width and height the world is drawn at, by quality.
    static float renderScale(int qualityLevel) {
        static constexpr float kScale[] = {0.5f, 0.6f, 0.75f, 1, 1, 1};
        return kScale[qualityLevel < 0 ? 0 : qualityLevel > 5 ? 5 : qualityLevel];
    }
    void evictDead();

    // The surface shader's tiers (see the shader's text), the quality level picks one, and a program for
    // each number of lamps up to the tier's limit.
    static constexpr int kShadingTiers = 3;
    static int shadingTier(int qualityLevel) { return qualityLevel <= 1 ? 0 : qualityLevel == 2 ? 1 : 2; }
    static int lightLimit(int tier) { return tier == 0 ? 2 : tier == 1 ? 4 : kMaxLights; }
    static MeshUniforms meshUniforms(unsigned program);
    MeshProgram meshPrograms_[kShadingTiers][kMaxLights + 1] = {};
    unsigned skyProgram_ = 0, particleProgram_ = 0, shadowProgram_ = 0;
    SkyUniforms skyU_{};
    MeshUniforms meshU_{}; // of the program in use
    ShadowUniforms shadowU_{};
    ParticleUniforms particleU_{};
    unsigned skyVao_ = 0, quadVao_ = 0, quadVbo_ = 0;
    unsigned white_ = 0, clouds_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0, targetFbo_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    int windowWidth_ = 0, windowHeight_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::unordered_map<const Material*, MaterialLook> looks_;
    MaterialLook defaultLook_;
    std::vector<Camera*> cameras_;
    std::vector<DrawItem> all_, opaque_, transparent_;
    std::vector<std::pair<float, const Light*>> lightPick_;
    std::vector<float> uploadScratch_;
    float lightPos_[kMaxLights * 4] = {}, lightCol_[kMaxLights * 4] = {}, lightSpot_[kMaxLights * 4] = {};
    int lightCount_ = 0;
    float localLightScale_ = 1; // point and spot lights: full in the dark, faint by day
    Stats stats_;
    uint64_t frame_ = 0;
};

} // namespace engine
