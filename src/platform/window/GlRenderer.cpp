#include "platform/window/GlRenderer.h"

#include <GL/glew.h>
#include <png.h>

#include <algorithm>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"

namespace engine {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel, uView, uProj;
out vec3 vWorld; out vec3 vNormal; out vec2 vUv;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(uModel) * aNormal;
    vUv = aUv;
    gl_Position = uProj * uView * w;
})";

const char* kFragment = R"(#version 330 core
in vec3 vWorld; in vec3 vNormal; in vec2 vUv;
uniform vec4 uColor; uniform sampler2D uTex; uniform vec2 uTexScale; uniform vec2 uTexOffset;
uniform vec3 uLightDir; uniform vec3 uLightColor; uniform vec3 uAmbient; uniform vec3 uEye;
uniform float uMetallic; uniform float uGloss; uniform int uUnlit;
uniform int uFog; uniform vec3 uFogColor; uniform float uFogStart; uniform float uFogEnd;
out vec4 frag;
void main() {
    vec4 base = uColor * texture(uTex, vUv * uTexScale + uTexOffset);
    vec3 c = base.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 l = normalize(-uLightDir);
        vec3 v = normalize(uEye - vWorld);
        float diff = max(dot(n, l), 0.0);
        vec3 h = normalize(l + v);
        float power = 4.0 + uGloss * 252.0;
        float spec = pow(max(dot(n, h), 0.0), power) * (0.08 + 0.9 * uGloss) ;
        vec3 specColor = mix(vec3(1.0), base.rgb, uMetallic);
        c = base.rgb * (uAmbient + uLightColor * diff * (1.0 - 0.5 * uMetallic)) + specColor * uLightColor * spec;
    }
    if (uFog != 0) {
        float d = length(uEye - vWorld);
        float f = clamp((d - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
        c = mix(c, uFogColor, f);
    }
    frag = vec4(c, base.a);
})";

const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec4 p = uInvViewProj * vec4(aPos, 1.0, 1.0);
    vDir = p.xyz / p.w;
    gl_Position = vec4(aPos, 0.9999, 1.0);
})";

const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uTop; uniform vec3 uHorizon; uniform vec3 uGround; uniform int uStars;
out vec4 frag;
float hash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 45.164))) * 43758.5453); }
void main() {
    vec3 d = normalize(vDir);
    vec3 c = d.y > 0.0 ? mix(uHorizon, uTop, pow(d.y, 0.6)) : mix(uHorizon, uGround, min(-d.y * 4.0, 1.0));
    if (uStars != 0 && d.y > 0.05 && hash(floor(d * 300.0)) > 0.997) c += vec3(0.8);
    frag = vec4(c, 1.0);
})";

const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uView, uProj; uniform vec3 uCenter; uniform float uSize;
void main() {
    vec4 v = uView * vec4(uCenter, 1.0);
    v.xy += aCorner * uSize;
    gl_Position = uProj * v;
})";

const char* kParticleFragment = R"(#version 330 core
uniform vec4 uColor; out vec4 frag;
void main() { frag = uColor; })";

unsigned compile(GLenum type, const char* src, std::string& error) {
    unsigned s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned link(const char* vs, const char* fs, std::string& error) {
    unsigned v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    unsigned f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) return 0;
    unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    int ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = log;
        return 0;
    }
    return p;
}

int loc(unsigned program, const char* name) {
    return glGetUniformLocation(program, name);
}

bool decodePng(const std::string& path, std::vector<uint8_t>& rgba, int& w, int& h) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    if (image.width > 4096 || image.height > 4096) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return false;
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    return true;
}

Color skyColor(const Material* sky, const char* prop, Color fallback) {
    if (sky && sky->hasProperty(prop)) return sky->getColor(prop);
    return fallback;
}

} // namespace

bool GlRenderer::init(std::string& error) {
    program_ = link(kVertex, kFragment, error);
    if (!program_) return false;
    skyProgram_ = link(kSkyVertex, kSkyFragment, error);
    if (!skyProgram_) return false;
    particleProgram_ = link(kParticleVertex, kParticleFragment, error);
    if (!particleProgram_) return false;
    // Uniform locations are looked up once: each lookup is a string search in the driver.
    skyU_.invViewProj = loc(skyProgram_, "uInvViewProj");
    skyU_.top = loc(skyProgram_, "uTop");
    skyU_.horizon = loc(skyProgram_, "uHorizon");
    skyU_.ground = loc(skyProgram_, "uGround");
    skyU_.stars = loc(skyProgram_, "uStars");
    meshU_.view = loc(program_, "uView");
    meshU_.proj = loc(program_, "uProj");
    meshU_.lightDir = loc(program_, "uLightDir");
    meshU_.lightColor = loc(program_, "uLightColor");
    meshU_.ambient = loc(program_, "uAmbient");
    meshU_.eye = loc(program_, "uEye");
    meshU_.fog = loc(program_, "uFog");
    meshU_.fogColor = loc(program_, "uFogColor");
    meshU_.fogStart = loc(program_, "uFogStart");
    meshU_.fogEnd = loc(program_, "uFogEnd");
    meshU_.tex = loc(program_, "uTex");
    meshU_.model = loc(program_, "uModel");
    meshU_.color = loc(program_, "uColor");
    meshU_.metallic = loc(program_, "uMetallic");
    meshU_.gloss = loc(program_, "uGloss");
    meshU_.unlit = loc(program_, "uUnlit");
    meshU_.texScale = loc(program_, "uTexScale");
    meshU_.texOffset = loc(program_, "uTexOffset");
    particleU_.view = loc(particleProgram_, "uView");
    particleU_.proj = loc(particleProgram_, "uProj");
    particleU_.center = loc(particleProgram_, "uCenter");
    particleU_.size = loc(particleProgram_, "uSize");
    particleU_.color = loc(particleProgram_, "uColor");

    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);

    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void GlRenderer::shutdown() {
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : textures_)
        glDeleteTextures(1, &t.id);
    meshes_.clear();
    textures_.clear();
}

unsigned GlRenderer::textureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture) return white_;
    auto& slot = textures_[texture.get()];
    if (slot.id && slot.version == texture->version() && !slot.owner.expired()) return slot.id;
    std::vector<uint8_t> decoded;
    const std::vector<uint8_t>* pixels = &texture->pixels;
    int w = texture->width, h = texture->height;
    if (pixels->empty() && !texture->sourcePath.empty() && decodePng(texture->sourcePath, decoded, w, h))
        pixels = &decoded;
    if (pixels->empty() || static_cast<size_t>(w) * h * 4 != pixels->size()) {
        slot.id = white_;
    } else {
        if (!slot.id || slot.id == white_) glGenTextures(1, &slot.id);
        glBindTexture(GL_TEXTURE_2D, slot.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        GLint wrap = texture->wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    slot.version = texture->version();
    slot.owner = texture;
    return slot.id;
}

GlRenderer::GpuMesh* GlRenderer::meshFor(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->triangles().empty()) return nullptr;
    auto& g = meshes_[mesh.get()];
    if (g.vao && g.version == mesh->version() && !g.owner.expired()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const auto& uv = mesh->uv();
    std::vector<float> data(v.size() * 8, 0.0f);
    for (size_t i = 0; i < v.size(); ++i) {
        float* d = &data[i * 8];
        d[0] = v[i].x, d[1] = v[i].y, d[2] = v[i].z;
        if (i < n.size())
            d[3] = n[i].x, d[4] = n[i].y, d[5] = n[i].z;
        else
            d[4] = 1;
        if (i < uv.size()) d[6] = uv[i].x, d[7] = uv[i].y;
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    GLenum usage = mesh->isDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const auto& t = mesh->triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(t.size() * sizeof(int)), t.data(), usage);
    for (int a = 0; a < 3; ++a)
        glEnableVertexAttribArray(static_cast<GLuint>(a));
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(t.size());
    g.version = mesh->version();
    g.owner = mesh;
    return &g;
}

void GlRenderer::evictDead() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.id != white_) glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::render(int width, int height) {
    ++frame_;
    if (frame_ % 120 == 0) evictDead();
    glViewport(0, 0, width, height);
    glClearColor(0.1f, 0.1f, 0.12f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Camera::allCameras(cameras_);
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras_)
        drawCamera(*c, width, height);
}

void GlRenderer::drawSky(const Mat4& viewRotation, const Mat4& proj) {
    // The inverse of a pure rotation view and a perspective projection, enough for sky directions.
    Mat4 vp = proj * viewRotation;
    // Invert by Gauss-Jordan; only done once a camera per frame.
    float a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            a[r][c] = c < 4 ? vp.at(r, c) : (c - 4 == r ? 1.0f : 0.0f);
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        for (int k = 0; k < 8; ++k)
            std::swap(a[c][k], a[pivot][k]);
        float p = a[c][c];
        if (std::fabs(p) < 1e-12f) return;
        for (int k = 0; k < 8; ++k)
            a[c][k] /= p;
        for (int r = 0; r < 4; ++r)
            if (r != c) {
                float f = a[r][c];
                for (int k = 0; k < 8; ++k)
                    a[r][k] -= f * a[c][k];
            }
    }
    Mat4 inv;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            inv.at(r, c) = a[r][c + 4];
    const Material* sky = RenderSettings::skybox.get();
    Color top = skyColor(sky, "_SkyTint", {0.35f, 0.55f, 0.85f, 1});
    Color horizon = skyColor(sky, "_HorizonColor", {0.75f, 0.82f, 0.9f, 1});
    Color ground = skyColor(sky, "_GroundColor", {0.35f, 0.33f, 0.3f, 1});
    bool stars = sky && sky->hasProperty("_Stars") && sky->getFloat("_Stars") > 0.5f;
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(skyU_.invViewProj, 1, GL_FALSE, inv.m);
    glUniform3f(skyU_.top, top.r, top.g, top.b);
    glUniform3f(skyU_.horizon, horizon.r, horizon.g, horizon.b);
    glUniform3f(skyU_.ground, ground.r, ground.g, ground.b);
    glUniform1i(skyU_.stars, stars ? 1 : 0);
    glDepthMask(GL_FALSE);
    glBindVertexArray(quadVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDepthMask(GL_TRUE);
}

void GlRenderer::drawCamera(Camera& camera, int width, int height) {
    const Vec4& vp = camera.viewport;
    int x = static_cast<int>(vp.x * width), y = static_cast<int>(vp.y * height);
    int w = std::max(1, static_cast<int>(vp.z * width)), h = std::max(1, static_cast<int>(vp.w * height));
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    Transform& t = camera.transform();
    Vec3 eye = t.position();
    Quat rot = t.rotation();
    Mat4 view = Mat4::view(eye, rot);
    float aspect = static_cast<float>(w) / static_cast<float>(h);
    Mat4 proj =
        camera.orthographic
            ? Mat4::orthographic(camera.orthographicSize, aspect, camera.nearClipPlane, camera.farClipPlane)
            : Mat4::perspective(camera.fieldOfView, aspect, camera.nearClipPlane, camera.farClipPlane);
    switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
        glClear(GL_DEPTH_BUFFER_BIT);
        drawSky(Mat4::view({0, 0, 0}, rot), proj);
        break;
    case CameraClearFlags::SolidColor:
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Nothing:
        break;
    }

    // The sun: the first enabled directional light.
    Vec3 lightDir{0.3f, -1, 0.4f};
    Color lightColor{1, 1, 1, 1};
    float intensity = 1;
    World& world = World::instance();
    if (auto* sun = world.findComponent<Light>()) {
        if (sun->isActiveAndEnabled() && sun->type == LightType::Directional) {
            lightDir = sun->transform().forward();
            lightColor = sun->color;
            intensity = sun->intensity;
        }
    }
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniformMatrix4fv(meshU_.view, 1, GL_FALSE, view.m);
    glUniformMatrix4fv(meshU_.proj, 1, GL_FALSE, proj.m);
    glUniform3f(meshU_.lightDir, lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(meshU_.lightColor, lightColor.r * intensity, lightColor.g * intensity,
                lightColor.b * intensity);
    Color amb = RenderSettings::ambientLight;
    float ai = RenderSettings::ambientIntensity;
    glUniform3f(meshU_.ambient, amb.r * ai + 0.15f, amb.g * ai + 0.15f, amb.b * ai + 0.15f);
    glUniform3f(meshU_.eye, eye.x, eye.y, eye.z);
    glUniform1i(meshU_.fog, RenderSettings::fog ? 1 : 0);
    glUniform3f(meshU_.fogColor, RenderSettings::fogColor.r, RenderSettings::fogColor.g,
                RenderSettings::fogColor.b);
    glUniform1f(meshU_.fogStart, RenderSettings::fogStartDistance);
    glUniform1f(meshU_.fogEnd, RenderSettings::fogEndDistance);
    glUniform1i(meshU_.tex, 0);
    glActiveTexture(GL_TEXTURE0);

    for (MeshRenderer* r : MeshRenderer::live()) {
        if (!r->isActiveAndEnabled() || !camera.drawsLayer(r->gameObject().layer())) continue;
        GpuMesh* g = meshFor(r->drawnMesh());
        if (!g) continue;
        Transform& rt = r->transform();
        Mat4 model = Mat4::trs(rt.position(), rt.rotation(), rt.lossyScale());
        glUniformMatrix4fv(meshU_.model, 1, GL_FALSE, model.m);
        const Material* m = r->sharedMaterial() ? r->sharedMaterial().get() : nullptr;
        if (!r->materials.empty() && r->materials[0]) m = r->materials[0].get();
        Color c = m && m->hasProperty("_Color") ? m->getColor("_Color") : Color{0.8f, 0.8f, 0.8f, 1};
        float metallic = m && m->hasProperty("_Metallic") ? m->getFloat("_Metallic") : 0;
        float gloss = m && m->hasProperty("_Glossiness") ? m->getFloat("_Glossiness") : 0.2f;
        bool unlit = m && m->hasProperty("_Unlit") && m->getFloat("_Unlit") > 0.5f;
        std::shared_ptr<Texture> tex = m && m->hasProperty("_MainTex") ? m->getTexture("_MainTex") : nullptr;
        Vec2 scale = m && m->hasProperty("_MainTex") ? m->getTextureScale("_MainTex") : Vec2{1, 1};
        Vec2 offset = m && m->hasProperty("_MainTex") ? m->getTextureOffset("_MainTex") : Vec2{0, 0};
        if (scale.x == 0 && scale.y == 0) scale = {1, 1};
        glUniform4f(meshU_.color, c.r, c.g, c.b, c.a);
        glUniform1f(meshU_.metallic, std::clamp(metallic, 0.0f, 1.0f));
        glUniform1f(meshU_.gloss, std::clamp(gloss, 0.0f, 1.0f));
        glUniform1i(meshU_.unlit, unlit ? 1 : 0);
        glUniform2f(meshU_.texScale, scale.x, scale.y);
        glUniform2f(meshU_.texOffset, offset.x, offset.y);
        glBindTexture(GL_TEXTURE_2D, textureFor(tex));
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    }
    drawParticles(view, proj, camera);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::drawParticles(const Mat4& view, const Mat4& proj, const Camera& camera) {
    glUseProgram(particleProgram_);
    glUniformMatrix4fv(particleU_.view, 1, GL_FALSE, view.m);
    glUniformMatrix4fv(particleU_.proj, 1, GL_FALSE, proj.m);
    glBindVertexArray(quadVao_);
    glDepthMask(GL_FALSE);
    for (ParticleSystem* p : ParticleSystem::live()) {
        if (!p->isActiveAndEnabled() || p->particleCount() == 0 ||
            !camera.drawsLayer(p->gameObject().layer()))
            continue;
        Transform& t = p->transform();
        Vec3 origin = t.position(), dir = t.forward();
        int n = std::min(p->particleCount(), 200);
        float life = std::max(p->startLifetime, 0.01f);
        for (int i = 0; i < n; ++i) {
            // Spread the live particles along the emitter's direction with a little scatter.
            float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
            float s = std::sin(static_cast<float>(i) * 12.9898f) * 0.5f;
            Vec3 side = cross(dir, Vec3::up()).normalized() * s * 0.3f;
            Vec3 pos = origin + dir * (p->startSpeed * life * u * 0.2f) + side + Vec3{0, s * 0.2f, 0};
            glUniform3f(particleU_.center, pos.x, pos.y, pos.z);
            glUniform1f(particleU_.size, std::max(0.02f, p->startSize * 0.25f));
            Color c = p->startColor;
            glUniform4f(particleU_.color, c.r, c.g, c.b, c.a * (1.0f - 0.7f * u));
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
    }
    glDepthMask(GL_TRUE);
}

} // namespace engine
