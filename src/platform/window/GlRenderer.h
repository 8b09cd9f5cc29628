#pragma once
// Draws the loaded scenes with OpenGL 3.3: every camera in depth order, the meshes of active renderers
// with their materials (colour, "_MainTex", "_Metallic" and "_Glossiness" as shine), the sun, the sky, fog,
// and particle effects as small billboards.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/window/Mat4.h"

namespace engine {

class Mesh;
class Texture;
class Camera;
class MeshRenderer;
class ParticleSystem;

class GlRenderer {
  public:
    bool init(std::string& error);
    void shutdown();
    // Draws the frame into the current framebuffer of `width` × `height` pixels.
    void render(int width, int height);
    // The texture object of a picture (uploaded on first use; white when it has no pixels); for the widgets.
    unsigned textureFor(const std::shared_ptr<Texture>& texture);

  private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        uint64_t version = 0;
        std::weak_ptr<Mesh> owner;
    };
    struct GpuTexture {
        unsigned id = 0;
        uint64_t version = 0;
        std::weak_ptr<Texture> owner;
    };
    struct SkyUniforms {
        int invViewProj, top, horizon, ground, stars;
    };
    struct MeshUniforms {
        int view, proj, lightDir, lightColor, ambient, eye, fog, fogColor, fogStart, fogEnd, tex, model,
            color, metallic, gloss, unlit, texScale, texOffset;
    };
    struct ParticleUniforms {
        int view, proj, center, size, color;
    };
    GpuMesh* meshFor(const std::shared_ptr<Mesh>& mesh);
    void drawCamera(Camera& camera, int width, int height);
    void drawSky(const Mat4& viewRotation, const Mat4& proj);
    void drawParticles(const Mat4& view, const Mat4& proj, const Camera& camera);
    void evictDead();

    unsigned program_ = 0, skyProgram_ = 0, particleProgram_ = 0;
    SkyUniforms skyU_{};
    MeshUniforms meshU_{};
    ParticleUniforms particleU_{};
    unsigned skyVao_ = 0, quadVao_ = 0, quadVbo_ = 0;
    unsigned white_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::vector<Camera*> cameras_;
    uint64_t frame_ = 0;
};

} // namespace engine
