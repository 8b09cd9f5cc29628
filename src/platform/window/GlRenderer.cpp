/*
 * Draws the scene with OpenGL 3.3: for each camera it collects the visible meshes, renders a sun
 * shadow map, picks the nearest lamps, and then draws opaque surfaces, sky, transparent surfaces
 * and particles. init must succeed first, with a GL context current. Each frame calls render and
 * then finish, which stretches a reduced picture over the window before anything is drawn on top
 * at full size. Meshes, textures and materials are cached by address, with a version number to
 * notice changes and a weak owner to notice that the object has gone. The draw lists, the chosen
 * lamps and the current uniform locations are members refilled for each camera, so the steps
 * inside drawCamera depend on their order.
 */
#include "platform/window/GlRenderer.h"

#include <GL/glew.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"

namespace engine {
namespace {
// The attribute locations must match the vertex layout set up in meshFor. The shadow position is
// passed on undivided; the fragment shader divides by w and maps it from -1..1 to 0..1 before it
// reads the map.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel, uViewProj, uLightVP;
out vec3 vWorld; out vec3 vNormal; out vec2 vUv; out vec4 vShadow; out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vColor = aColor;
    vWorld = w.xyz;
    vNormal = mat3(uModel) * aNormal;
    vUv = aUv;
    vShadow = uLightVP * w;
    gl_Position = uViewProj * w;
})";

// The sky's colour in a direction: the same gradient the dome shows, so reflections match it.
#define SKY_GRADIENT                                                                                         \
    "vec3 skyGradient(vec3 d, vec3 top, vec3 horizon, vec3 ground) {\n"                                      \
    "    return d.y > 0.0 ? mix(horizon, top, pow(d.y, 0.6)) : mix(horizon, ground, min(-d.y * 4.0, "        \
    "1.0));\n"                                                                                               \
    "}\n"

// The surface shader, in three tiers of cost per pixel (SHADING and the number of LIGHTS are defined
// before this text):
//   0  sun and lamps as diffuse light only: no highlights, no reflection (quality 0 and 1)
//   1  the sun's highlight and a reflection of the sky, lamps diffuse (quality 2)
//   2  everything: the sun's shadow map, highlights of the sun and of every lamp (quality 3 and above)
const char* kFragment = SKY_GRADIENT R"(
in vec3 vWorld; in vec3 vNormal; in vec2 vUv; in vec4 vShadow; in vec4 vColor;
uniform float uTime; uniform float uFade;
uniform vec4 uColor; uniform sampler2D uTex; uniform vec2 uTexScale; uniform vec2 uTexOffset;
uniform vec3 uLightDir; uniform vec3 uLightColor; uniform vec3 uAmbient; uniform vec3 uEye; uniform vec3 uEmission;
uniform float uMetallic; uniform float uGloss; uniform int uUnlit; uniform int uTwoSided;
uniform int uFog; uniform vec3 uFogColor; uniform float uFogStart; uniform float uFogEnd;
uniform vec3 uSkyTop; uniform vec3 uSkyHorizon; uniform vec3 uSkyGround;
uniform int uShadows; uniform sampler2DShadow uShadowMap; uniform float uShadowTexel;
uniform vec4 uLightPos[8];  // position, range
uniform vec4 uLightCol[8];  // colour times intensity, kind (1 point, 2 spot)
uniform vec4 uLightSpot[8]; // direction, cosine of the half angle
out vec4 frag;
#if SHADING >= 2
float sunShadow(float ndl) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    p.z -= uShadowTexel * (1.5 + 3.0 * (1.0 - ndl));
    float t = uShadowTexel;
    float s = texture(uShadowMap, p + vec3(-0.5 * t, -0.5 * t, 0.0));
    s += texture(uShadowMap, p + vec3(0.5 * t, -0.5 * t, 0.0));
    s += texture(uShadowMap, p + vec3(-0.5 * t, 0.5 * t, 0.0));
    s += texture(uShadowMap, p + vec3(0.5 * t, 0.5 * t, 0.0));
    return s * 0.25;
}
#endif
void main() {
    vec4 base = uColor * vColor;
    // A fading mesh (tyre marks) keeps each vertex's birth time in its second texture coordinate.
    if (uFade > 0.0) base.a *= clamp(1.0 - (uTime - vUv.y) / uFade, 0.0, 1.0);
    else base *= texture(uTex, vUv * uTexScale + uTexOffset);
    vec3 c = base.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        vec3 v = normalize(uEye - vWorld);
        // A surface seen from both sides is lit on the side that faces the eye, whatever its winding.
        if (uTwoSided != 0 ? dot(n, v) < 0.0 : !gl_FrontFacing) n = -n;
        vec3 l = -uLightDir;
        float ndl = max(dot(n, l), 0.0);
        float lit = ndl;
#if SHADING >= 2
        if (uShadows != 0 && ndl > 0.0) lit *= sunShadow(ndl);
#endif
#if SHADING == 0
        vec3 diffuse = base.rgb;
        c = diffuse * (uAmbient + uLightColor * lit);
#else
        float power = exp2(2.0 + 9.0 * uGloss);
        float nv = 1.0 - max(dot(n, v), 0.0);
        float nv2 = nv * nv;
        vec3 f0 = mix(vec3(0.04), base.rgb, uMetallic);
        vec3 fresnel = f0 + (vec3(1.0) - f0) * (nv2 * nv2 * nv) * (0.2 + 0.8 * uGloss);
        vec3 diffuse = base.rgb * (1.0 - 0.6 * uMetallic);
        float norm = (power + 8.0) / 25.0;
        vec3 h = normalize(l + v);
        c = diffuse * (uAmbient + uLightColor * lit) + fresnel * uLightColor * (pow(max(dot(n, h), 0.0), power) * norm * lit);
#if SHADING >= 2
        vec3 r = reflect(-v, n);
        c += skyGradient(r, uSkyTop, uSkyHorizon, uSkyGround) * fresnel * (0.15 + 0.85 * uGloss * uGloss);
#else
        // The sky's gradient without its curve: close enough in a reflection. It needs only the height of
        // the reflected ray and one blend, towards the sky above or the ground below (a software rasteriser
        // works out both sides of a choice).
        float ry = 2.0 * dot(n, v) * n.y - v.y;
        float towards = ry > 0.0 ? sqrt(max(ry, 0.0)) : min(-ry * 4.0, 1.0);
        c += mix(uSkyHorizon, ry > 0.0 ? uSkyTop : uSkyGround, towards) * fresnel * (0.15 + 0.85 * uGloss * uGloss);
#endif
#endif
        // A loop of a fixed count (LIGHTS is defined with SHADING): the software rasteriser runs a loop
        // of a uniform count far slower, even when the count is 0.
        for (int i = 0; i < LIGHTS; ++i) {
            vec3 L = uLightPos[i].xyz - vWorld;
            float d = length(L);
            L /= max(d, 0.001);
            float fall = clamp(1.0 - d / uLightPos[i].w, 0.0, 1.0);
            fall *= fall;
            if (uLightCol[i].w > 1.5) fall *= smoothstep(uLightSpot[i].w, uLightSpot[i].w + 0.12, dot(-L, uLightSpot[i].xyz));
            // Wrapped a little round the surface, so that a lamp's light reaches the road it grazes.
            float nl = max((dot(n, L) + 0.35) / 1.35, 0.0);
#if SHADING >= 2
            vec3 hl = normalize(L + v);
            c += (diffuse * nl + fresnel * pow(max(dot(n, hl), 0.0), power) * norm * nl) * uLightCol[i].rgb * fall;
#else
            c += diffuse * nl * uLightCol[i].rgb * fall;
#endif
        }
    }
    c += uEmission;
    if (uFog != 0) {
        float d = length(uEye - vWorld);
        float f = clamp((d - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
        c = mix(c, uFogColor, f);
    }
    frag = vec4(c, base.a);
})";

// Takes only the position from the same vertex arrays the surface shader uses. Its uViewProj
// receives the light's matrix, not the camera's.
const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel, uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); })";

// Nothing to write: the shadow target has no colour attachment, and depth is stored without the
// shader's help.
const char* kShadowFragment = R"(#version 330 core
void main() {})";

// Unprojects each corner of the full-screen quad on the far plane. Because the view passed in has
// no translation, the resulting point is also the direction from the eye, and interpolating it
// gives each pixel its ray.
const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec4 p = uInvViewProj * vec4(aPos, 1.0, 1.0);
    vDir = p.xyz / p.w;
    gl_Position = vec4(aPos, 1.0, 1.0); // on the far plane: only where nothing was drawn
})";

// Layers the gradient, the sun's disc and glow, the clouds and the stars. Two readings of the
// noise are weighted 0.62 and 0.38, so their sum stays within 0 to 1; with a cover of 0.45, clouds
// begin at 0.55 and are full at 0.8. Stars come from hashing the direction cut into cells, so they
// keep their places in the sky, and cells covered by cloud show none.
const char* kSkyFragment = "#version 330 core\n" SKY_GRADIENT R"(
in vec3 vDir;
uniform vec3 uTop; uniform vec3 uHorizon; uniform vec3 uGround; uniform int uStars;
uniform vec3 uSunDir; uniform vec3 uSunColor;
uniform sampler2D uClouds; uniform float uCloudCover; uniform vec3 uCloudColor; uniform float uTime;
out vec4 frag;
float hash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 45.164))) * 43758.5453); }
void main() {
    vec3 d = normalize(vDir);
    vec3 c = skyGradient(d, uTop, uHorizon, uGround);
    float sd = max(dot(d, uSunDir), 0.0);
    c += uSunColor * (pow(sd, 1200.0) * 6.0 + pow(sd, 16.0) * 0.25);
    float cover = 0.0;
    if (d.y > 0.0) {
        // Clouds on a flat layer high above, thinning out towards the horizon.
        vec2 p = d.xz / (d.y + 0.08) * 0.09 + vec2(uTime * 0.002, uTime * 0.0007);
        float n = texture(uClouds, p).r * 0.62 + texture(uClouds, p * 2.9 + vec2(0.37, 0.11)).r * 0.38;
        cover = smoothstep(1.0 - uCloudCover, 1.25 - uCloudCover, n) * smoothstep(0.0, 0.18, d.y);
        vec3 cloud = uCloudColor * (0.78 + 0.35 * n) + uSunColor * pow(sd, 6.0) * 0.3;
        c = mix(c, cloud, cover * 0.92);
    }
    if (uStars != 0 && d.y > 0.05 && cover < 0.3 && hash(floor(d * 300.0)) > 0.997) c += vec3(0.8);
    frag = vec4(c, 1.0);
})";

// A billboard facing the camera, or with a streak (view-space direction and length) a thin quad along it.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform mat4 uView, uProj; uniform vec3 uCenter; uniform float uSize; uniform vec3 uStreak;
out vec2 vCorner;
void main() {
    vec4 v = uView * vec4(uCenter, 1.0);
    if (uStreak.z > 0.0) {
        vec2 along = uStreak.xy, across = vec2(-along.y, along.x);
        v.xy += across * aCorner.x * uSize + along * (aCorner.y * 0.5 * uStreak.z);
        vCorner = vec2(aCorner.x, 0.0);
    } else {
        v.xy += aCorner * uSize;
        vCorner = aCorner;
    }
    gl_Position = uProj * v;
})";

// Opacity falls with the square of the distance from the centre: halfway out it is 0.75 of the
// full value, and at the rim 0. For a streak the vertex shader sends 0 as the second coordinate,
// so it fades across its width but not along its length.
const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
uniform vec4 uColor; out vec4 frag;
void main() {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    frag = vec4(uColor.rgb, uColor.a * (1.0 - r));
})";

// Returns 0 when compilation fails, with the driver's log, cut to the buffer's size, in error. On
// success error is left as it was.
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
    // A shader that is still attached is only marked for deletion, so the linked program keeps
    // working and the shaders go when it does.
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

// Gives -1 for a uniform the program does not have or that its compiler dropped. OpenGL ignores
// writes to location -1, which is why the same drawing code can feed all shading tiers although
// the cheaper ones lack the shadow and highlight uniforms.
int loc(unsigned program, const char* name) {
    return glGetUniformLocation(program, name);
}

// Reads a PNG of any colour type as four bytes a pixel. w and h are written only on success, so
// after a failure the caller still holds its own sizes; rgba may have been resized by then.
bool decodePng(const std::string& path, std::vector<uint8_t>& rgba, int& w, int& h) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The size is checked before the pixel buffer is allocated. Leaving here skips
    // png_image_finish_read, which would have released the reader, so it has to be freed by hand.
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

// Lets a scene without a skybox, or a sky material without this property, still get a usable
// colour. skyFloat follows the same rule.
Color skyColor(const Material* sky, const char* prop, Color fallback) {
    if (sky && sky->hasProperty(prop)) return sky->getColor(prop);
    return fallback;
}

float skyFloat(const Material* sky, const char* prop, float fallback) {
    if (sky && sky->hasProperty(prop)) return sky->getFloat(prop);
    return fallback;
}

// A tileable cloud picture: a few octaves of smoothed lattice noise, the same on every run.
std::vector<uint8_t> cloudNoise(int size) {
    // Gives each lattice point a repeatable value from 0 to 1 by hashing its integer coordinates.
    // They are wrapped by the period first, so the right edge meets the left and the bottom meets
    // the top without a seam.
    auto lattice = [](int x, int y, int period) {
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
        uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
    };
    std::vector<uint8_t> out(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float sum = 0, amp = 0.5f, norm = 0;
            // The five octaves have periods 4, 8, 16, 32 and 64 with weights from 0.5 down to
            // 0.03125. The weights add up to 0.96875, so the sum is divided by norm to use the
            // full range.
            for (int o = 0, period = 4; o < 5; ++o, period *= 2, amp *= 0.5f) {
                float fx = static_cast<float>(x) * period / size, fy = static_cast<float>(y) * period / size;
                int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
                float tx = fx - ix, ty = fy - iy;
                // The smoothstep curve has no slope at either end, which hides the creases plain
                // linear blending would leave along the lattice lines.
                tx = tx * tx * (3 - 2 * tx);
                ty = ty * ty * (3 - 2 * ty);
                float a = lattice(ix, iy, period), b = lattice(ix + 1, iy, period);
                float c = lattice(ix, iy + 1, period), d = lattice(ix + 1, iy + 1, period);
                sum += amp * ((a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty);
                norm += amp;
            }
            out[static_cast<size_t>(y) * size + x] =
                static_cast<uint8_t>(std::clamp(sum / norm, 0.0f, 1.0f) * 255);
        }
    return out;
}

// The six planes of a view-projection matrix (Gribb and Hartmann), normalised, for sphere tests.
struct Frustum {
    // Each row holds a, b, c and d of one plane whose normal points inward: a point is on the
    // inner side when ax + by + cz + d is at least 0. The rows come in pairs for x, y and z.
    float p[6][4];
    explicit Frustum(const Mat4& m) {
        for (int i = 0; i < 6; ++i) {
            int row = i / 2;
            float s = (i % 2 == 0) ? 1.0f : -1.0f;
            for (int k = 0; k < 4; ++k)
                p[i][k] = m.at(3, k) + s * m.at(row, k);
            // Only the normal's length is divided out. Without this the plane equation would not
            // give a distance, and comparing it with a radius would mean nothing.
            float len = std::sqrt(p[i][0] * p[i][0] + p[i][1] * p[i][1] + p[i][2] * p[i][2]);
            if (len > 0)
                for (float& v : p[i])
                    v /= len;
        }
    }
    // Leaves a sphere out only when it lies wholly behind one plane. With radius 2 and a centre
    // 1.5 outside, -1.5 is not below -2, so it stays. A sphere beyond a corner may be kept
    // although it is not visible, which costs a draw but loses nothing.
    bool sees(const Vec3& c, float r) const {
        for (const auto& q : p)
            if (q[0] * c.x + q[1] * c.y + q[2] * c.z + q[3] < -r) return false;
        return true;
    }
};

// For placements and views only: the bottom row is ignored and there is no division by w, so a
// perspective matrix would give wrong points.
Vec3 transformPoint(const Mat4& m, const Vec3& v) {
    return {m.at(0, 0) * v.x + m.at(0, 1) * v.y + m.at(0, 2) * v.z + m.at(0, 3),
            m.at(1, 0) * v.x + m.at(1, 1) * v.y + m.at(1, 2) * v.z + m.at(1, 3),
            m.at(2, 0) * v.x + m.at(2, 1) * v.y + m.at(2, 2) * v.z + m.at(2, 3)};
}

// Whether a placement turns the model inside out (an odd number of negative scales).
bool mirrors(const Mat4& m) {
    // The determinant of the upper 3 x 3 part. A scale of (-1, 1, 1) gives -1, a mirrored model;
    // (-1, -1, 1) gives +1, which is merely a half turn.
    float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
    return det < 0;
}

// The sun: the first enabled directional light.
const Light* findSun() {
    // Takes the first match in the order of the live list and returns null when there is none;
    // drawCamera then uses a built-in direction and white light.
    for (const Light* l : Light::live())
        if (l->type == LightType::Directional && l->isActiveAndEnabled()) return l;
    return nullptr;
}

} // namespace

// Each linked variant numbers its uniforms for itself, so the set has to be looked up per program
// and must not be shared between them.
GlRenderer::MeshUniforms GlRenderer::meshUniforms(unsigned program) {
    MeshUniforms u;
    u.viewProj = loc(program, "uViewProj");
    u.lightVP = loc(program, "uLightVP");
    u.lightDir = loc(program, "uLightDir");
    u.lightColor = loc(program, "uLightColor");
    u.ambient = loc(program, "uAmbient");
    u.eye = loc(program, "uEye");
    u.fog = loc(program, "uFog");
    u.fogColor = loc(program, "uFogColor");
    u.fogStart = loc(program, "uFogStart");
    u.fogEnd = loc(program, "uFogEnd");
    u.tex = loc(program, "uTex");
    u.model = loc(program, "uModel");
    u.color = loc(program, "uColor");
    u.emission = loc(program, "uEmission");
    u.metallic = loc(program, "uMetallic");
    u.gloss = loc(program, "uGloss");
    u.unlit = loc(program, "uUnlit");
    u.twoSided = loc(program, "uTwoSided");
    u.time = loc(program, "uTime");
    u.fade = loc(program, "uFade");
    u.texScale = loc(program, "uTexScale");
    u.texOffset = loc(program, "uTexOffset");
    u.skyTop = loc(program, "uSkyTop");
    u.skyHorizon = loc(program, "uSkyHorizon");
    u.skyGround = loc(program, "uSkyGround");
    u.shadows = loc(program, "uShadows");
    u.shadowMap = loc(program, "uShadowMap");
    u.shadowTexel = loc(program, "uShadowTexel");
    u.lightPos = loc(program, "uLightPos");
    u.lightCol = loc(program, "uLightCol");
    u.lightSpot = loc(program, "uLightSpot");
    return u;
}

// Builds one surface program for each shading tier and each lamp count from 0 up to that tier's
// limit, since both are compile-time constants in the shader. drawCamera later indexes this table
// directly. The first program that fails ends the setup with false and its log in error.
bool GlRenderer::init(std::string& error) {
    for (int tier = 0; tier < kShadingTiers; ++tier)
        for (int lights = 0; lights <= lightLimit(tier); ++lights) {
            const std::string source = "#version 330 core\n#define SHADING " + std::to_string(tier) +
                                       "\n#define LIGHTS " + std::to_string(lights) + "\n" + kFragment;
            MeshProgram& p = meshPrograms_[tier][lights];
            p.id = link(kVertex, source.c_str(), error);
            if (!p.id) return false;
            p.u = meshUniforms(p.id);
        }
    skyProgram_ = link(kSkyVertex, kSkyFragment, error);
    if (!skyProgram_) return false;
    particleProgram_ = link(kParticleVertex, kParticleFragment, error);
    if (!particleProgram_) return false;
    shadowProgram_ = link(kShadowVertex, kShadowFragment, error);
    if (!shadowProgram_) return false;
    // Uniform locations are looked up once: each lookup is a string search in the driver.
    skyU_ = {loc(skyProgram_, "uInvViewProj"), loc(skyProgram_, "uTop"),    loc(skyProgram_, "uHorizon"),
             loc(skyProgram_, "uGround"),      loc(skyProgram_, "uStars"),  loc(skyProgram_, "uSunDir"),
             loc(skyProgram_, "uSunColor"),    loc(skyProgram_, "uClouds"), loc(skyProgram_, "uCloudCover"),
             loc(skyProgram_, "uCloudColor"),  loc(skyProgram_, "uTime")};
    shadowU_.viewProj = loc(shadowProgram_, "uViewProj");
    shadowU_.model = loc(shadowProgram_, "uModel");
    particleU_.view = loc(particleProgram_, "uView");
    particleU_.proj = loc(particleProgram_, "uProj");
    particleU_.center = loc(particleProgram_, "uCenter");
    particleU_.size = loc(particleProgram_, "uSize");
    particleU_.color = loc(particleProgram_, "uColor");
    particleU_.streak = loc(particleProgram_, "uStreak");

    // Two triangles spanning -1 to 1. The sky uses them as the whole screen and each particle as
    // its own square, both through attribute 0.
    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);

    // A single white texel stands in wherever a material has no usable texture. The shader always
    // multiplies by a texture, and white leaves the colour unchanged.
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const int cloudSize = 256;
    std::vector<uint8_t> noise = cloudNoise(cloudSize);
    glGenTextures(1, &clouds_);
    glBindTexture(GL_TEXTURE_2D, clouds_);
    // The noise has one byte a texel, so its rows must be read without padding for any size. This
    // setting stays in force, which is why textureFor sets its own before uploading.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, cloudSize, cloudSize, 0, GL_RED, GL_UNSIGNED_BYTE, noise.data());
    // No mipmaps: the noise's finest detail spans four texels, and the clouds fade out towards the horizon
    // where it would shrink more than that; each sky pixel then reads four texels instead of eight.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeating is needed because the sky shader's coordinates drift with time and run far outside
    // 0 to 1; the noise is made to tile for this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    // Room for a busy scene, so that steady frames never grow these lists.
    all_.reserve(2048);
    opaque_.reserve(2048);
    transparent_.reserve(256);
    lightPick_.reserve(256);
    return true;
}

// Does nothing while the size is unchanged; after a change of quality it gives the same texture
// new storage. When it does work it leaves framebuffer 0 bound, so the caller has to bind the one
// it wants.
void GlRenderer::ensureShadowTarget(int size) {
    if (shadowSize_ == size) return;
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    if (!shadowTex_) glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a texture read return the result of comparing depths instead of the depth itself, as
    // the shader's sampler2DShadow requires. A point no deeper than the stored depth counts as
    // lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // The framebuffer has depth only. Without turning colour drawing and reading off it could be
    // reported as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowSize_ = size;
}

// Frees GL objects, so the context must still be current. The caches are emptied as well, since
// their entries would otherwise go on naming deleted objects.
void GlRenderer::shutdown() {
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : textures_)
        if (t.id != white_) glDeleteTextures(1, &t.id);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (sceneFbo_) {
        glDeleteFramebuffers(1, &sceneFbo_);
        glDeleteRenderbuffers(1, &sceneColor_);
        glDeleteRenderbuffers(1, &sceneDepth_);
    }
    if (clouds_) glDeleteTextures(1, &clouds_);
    meshes_.clear();
    textures_.clear();
    looks_.clear();
}

// Returns the GL texture for an image, uploading it only when it is new or its version has
// changed. The expired owner matters because a new texture can be allocated at the address of a
// dead one and would otherwise inherit its pixels. An upload leaves the texture bound on the
// active unit.
unsigned GlRenderer::textureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture) return white_;
    auto& slot = textures_[texture.get()];
    if (slot.id && slot.version == texture->version() && !slot.owner.expired()) return slot.id;
    std::vector<uint8_t> decoded;
    const std::vector<uint8_t>* pixels = &texture->pixels;
    int w = texture->width, h = texture->height;
    // The file is decoded only if the texture brings no pixels of its own. After a failed decode
    // pixels still points at the empty list, and the check below falls back to white.
    if (pixels->empty() && !texture->sourcePath.empty() && decodePng(texture->sourcePath, decoded, w, h))
        pixels = &decoded;
    // The byte count must match the size exactly, or OpenGL would read past the end of the array:
    // 64 x 64 needs 16384 bytes.
    if (pixels->empty() || static_cast<size_t>(w) * h * 4 != pixels->size()) {
        slot.id = white_;
    } else {
        // An entry that has been using the white texel needs a name of its own first; uploading
        // into the shared one would recolour everything that relies on it.
        if (!slot.id || slot.id == white_) glGenTextures(1, &slot.id);
        glBindTexture(GL_TEXTURE_2D, slot.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
        // The minifying filter set next reads smaller levels, so they must exist; a texture
        // without them would be incomplete and sample as black.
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

// Returns the uploaded form of a mesh, or null when there is no mesh or it has no triangles. Draw
// items keep the pointer until the camera is finished; evictDead therefore runs at the start of a
// frame, before any are collected.
GlRenderer::GpuMesh* GlRenderer::meshFor(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->triangles().empty()) return nullptr;
    auto& g = meshes_[mesh.get()];
    if (g.vao && g.version == mesh->version() && !g.owner.expired()) return &g;
    // Only the first upload creates names and describes the vertex layout. Later ones refill the
    // same buffers, and the vertex array remembers the rest.
    const bool fresh = !g.vao;
    if (fresh) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const auto& uv = mesh->uv();
    const auto& col = mesh->colors32();
    // One scratch buffer for every upload: a mesh rewritten each frame (skid marks) costs no allocation.
    // Nine words a vertex: position, normal, texture coordinate and the colour's four bytes.
    uploadScratch_.assign(v.size() * 9, 0.0f);
    float* data = uploadScratch_.data();
    bool alpha = false;
    for (size_t i = 0; i < v.size(); ++i) {
        float* d = &data[i * 9];
        d[0] = v[i].x, d[1] = v[i].y, d[2] = v[i].z;
        // The buffer was filled with zeros, so gaps need little work: a missing normal points
        // straight up, a missing texture coordinate stays at 0, and a missing colour becomes
        // white.
        if (i < n.size())
            d[3] = n[i].x, d[4] = n[i].y, d[5] = n[i].z;
        else
            d[4] = 1;
        if (i < uv.size()) d[6] = uv[i].x, d[7] = uv[i].y;
        const Color32 c = i < col.size() ? col[i] : Color32{255, 255, 255, 255};
        // One vertex below full opacity is enough to move the whole mesh to the blended list and
        // to stop it casting a shadow.
        alpha = alpha || c.a < 255;
        const uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
        // The four bytes are copied unchanged into the space of one float. They are never used as
        // a number; attribute 3 reads them back as bytes scaled to 0..1.
        std::memcpy(&d[8], rgba, 4);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    GLenum usage = mesh->isDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * 9 * sizeof(float)), data, usage);
    // The index buffer's binding belongs to the vertex array, so it has to be bound while g.vao
    // is. Draw calls then need only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const auto& t = mesh->triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(t.size() * sizeof(int)), t.data(), usage);
    if (fresh) {
        for (int a = 0; a < 4; ++a)
            glEnableVertexAttribArray(static_cast<GLuint>(a));
        // A vertex takes nine 4-byte words, hence the stride of 36: position at 0, normal at 12,
        // texture coordinate at 24 and colour at 32. A change to the packing above must be
        // repeated here.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(24));
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, 36, reinterpret_cast<void*>(32));
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(t.size());
    g.twoSided = mesh->twoSided;
    g.vertexAlpha = alpha;
    g.version = mesh->version();
    g.owner = mesh;
    // The bounding sphere of the vertices (the box's, which is enough for culling).
    if (!v.empty()) {
        Vec3 lo = v[0], hi = v[0];
        for (const auto& p : v) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        // The sphere is centred on the box and reaches its corners: a box 2 m on each side gets a
        // radius of about 1.73.
        g.center = (lo + hi) * 0.5f;
        g.radius = (hi - lo).length() * 0.5f;
    }
    return &g;
}

// Turns a material's named properties into plain fields, once per version, so that drawing does no
// lookups by name. No material gives the default look. Draw items point into this cache, and
// drawItems relies on getting the same entry for the same material.
const GlRenderer::MaterialLook& GlRenderer::lookFor(const std::shared_ptr<Material>& material) {
    if (!material) return defaultLook_;
    auto& l = looks_[material.get()];
    if (l.version == material->version() && !l.owner.expired()) return l;
    const Material& m = *material;
    // Starts again from the defaults, so a property the material no longer has does not keep its
    // old value.
    l = MaterialLook{};
    l.version = m.version();
    l.owner = material;
    if (m.hasProperty("_Color")) l.color = m.getColor("_Color");
    if (m.hasProperty("_EmissionColor")) l.emission = m.getColor("_EmissionColor");
    l.metallic = std::clamp(m.hasProperty("_Metallic") ? m.getFloat("_Metallic") : 0.0f, 0.0f, 1.0f);
    l.gloss = std::clamp(m.hasProperty("_Glossiness") ? m.getFloat("_Glossiness") : 0.2f, 0.0f, 1.0f);
    l.unlit = m.hasProperty("_Unlit") && m.getFloat("_Unlit") > 0.5f;
    l.twoSided = m.hasProperty("_Cull") && m.getFloat("_Cull") < 0.5f;
    l.additive = m.hasProperty("_Additive") && m.getFloat("_Additive") > 0.5f;
    // A positive time switches the shader to fading by age, in which case it does not read the
    // texture. The value also makes the surface transparent below.
    l.fadeSeconds = m.hasProperty("_FadeSeconds") ? std::max(0.0f, m.getFloat("_FadeSeconds")) : 0.0f;
    // Any one of these sends the surface to the blended list, which is sorted differently, writes
    // no depth and casts no shadow. Opacity is compared with 0.99 so that a value a rounding error
    // below 1 still counts as solid.
    l.transparent = l.additive || l.fadeSeconds > 0 || l.color.a < 0.99f || m.renderQueue >= 3000;
    if (m.hasProperty("_MainTex")) {
        l.texture = m.getTexture("_MainTex");
        l.texScale = m.getTextureScale("_MainTex");
        l.texOffset = m.getTextureOffset("_MainTex");
        // A scale of zero in both directions would stretch one texel over the whole surface, so it
        // is taken as not set.
        if (l.texScale.x == 0 && l.texScale.y == 0) l.texScale = {1, 1};
    }
    return l;
}

// Frees the GL objects of meshes and textures that no longer exist; the cache holds only weak
// references and is not told when they die. erase returns the next entry, so the loops step
// forward only when they keep one.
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
    for (auto it = looks_.begin(); it != looks_.end();)
        it = it->second.owner.expired() ? looks_.erase(it) : std::next(it);
}

// Draws the world for all cameras and leaves the result where targetFbo_ says: 0 is the window,
// otherwise the reduced picture. finish must follow before anything is drawn at window size.
void GlRenderer::render(int width, int height) {
    ++frame_;
    // Looking through the caches is spread out to one frame in 120. A dead entry may linger until
    // then, which does no harm because the lookups check the owner themselves.
    if (frame_ % 120 == 0) evictDead();
    stats_ = {};
    // The lower qualities draw the world into a smaller picture that is stretched over the window; the
    // widgets are drawn afterwards at the window's own size, sharp.
    const float scale = renderScale(QualitySettings::qualityLevel());
    int w = width, h = height;
    targetFbo_ = 0;
    if (scale < 1) {
        // At a scale of 0.5 a 1280 x 720 window is drawn at 640 x 360. The lower bound of 1 keeps
        // a tiny or minimised window from asking for storage without size.
        w = std::max(1, static_cast<int>(std::lround(width * scale)));
        h = std::max(1, static_cast<int>(std::lround(height * scale)));
        ensureSceneTarget(w, h);
        targetFbo_ = sceneFbo_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    glViewport(0, 0, w, h);
    glClearColor(0.1f, 0.1f, 0.12f, 1);
    // Clears the whole picture once, so that areas no camera covers do not show the previous
    // frame.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Camera::allCameras(cameras_);
    // In depth order, equal depths as they came: an insertion sort, which (unlike std::stable_sort) takes
    // no scratch memory each frame.
    for (size_t i = 1; i < cameras_.size(); ++i)
        for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j)
            std::swap(cameras_[j], cameras_[j - 1]);
    // Later cameras draw over earlier ones, so a camera of greater depth can lay its view on top.
    for (Camera* c : cameras_)
        drawCamera(*c, w, h);
    windowWidth_ = width;
    windowHeight_ = height;
    // Mesa's software rasteriser starts on what was drawn only when it is flushed: from here on its threads
    // draw the world while the game's thread lays out the widgets.
    glFlush();
}

// Copies the reduced picture to the window with smoothing, and only its colour. If the world was
// drawn straight into the window there is nothing to copy, and just the viewport is reset from the
// last camera's rectangle to the full window.
void GlRenderer::finish() {
    if (targetFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, windowWidth_, windowHeight_,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        targetFbo_ = 0;
    }
    glViewport(0, 0, windowWidth_, windowHeight_);
}

// Keeps the target while the size stays the same. Renderbuffers are enough because the picture is
// only copied and never read by a shader.
void GlRenderer::ensureSceneTarget(int width, int height) {
    if (sceneFbo_ && sceneWidth_ == width && sceneHeight_ == height) return;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    sceneWidth_ = width;
    sceneHeight_ = height;
}

// Fills the pixels that no opaque surface has covered. The view must contain the rotation alone,
// and sunDir points towards the sun, opposite to the direction its light travels.
void GlRenderer::drawSky(const Mat4& viewRotation, const Mat4& proj, const Vec3& sunDir,
                         const Color& sunColor) {
    // The inverse of a pure rotation view and a perspective projection, enough for sky directions.
    Mat4 vp = proj * viewRotation;
    // Invert by Gauss-Jordan; only done once a camera per frame.
    float a[4][8];
    // Sets the matrix beside the identity. Once the left half has been reduced to the identity,
    // the right half is the inverse.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            a[r][c] = c < 4 ? vp.at(r, c) : (c - 4 == r ? 1.0f : 0.0f);
    for (int c = 0; c < 4; ++c) {
        // Taking the largest entry of the column as the pivot avoids dividing by zero or by a tiny
        // number when a usable row stands further down.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        for (int k = 0; k < 8; ++k)
            std::swap(a[c][k], a[pivot][k]);
        float p = a[c][c];
        // A matrix that cannot be inverted leaves the sky undrawn for this camera; no GL state has
        // been touched at this point.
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
    float cover = std::clamp(skyFloat(sky, "_CloudCover", 0.45f), 0.0f, 1.0f);
    // Clouds take the light of the sky they hang in: white by day, dark grey at night.
    float day = std::clamp((horizon.r + horizon.g + horizon.b) / 2.4f, 0.08f, 1.0f);
    // The default horizon adds up to 2.47, which over 2.4 is held at 1 and gives white clouds; a
    // night horizon of (0.05, 0.06, 0.1) gives about 0.09. A colour set in the material takes
    // precedence.
    Color cloud = skyColor(sky, "_CloudColor", {day, day, day * 1.02f, 1});
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(skyU_.invViewProj, 1, GL_FALSE, inv.m);
    glUniform3f(skyU_.top, top.r, top.g, top.b);
    glUniform3f(skyU_.horizon, horizon.r, horizon.g, horizon.b);
    glUniform3f(skyU_.ground, ground.r, ground.g, ground.b);
    glUniform1i(skyU_.stars, stars ? 1 : 0);
    glUniform3f(skyU_.sunDir, sunDir.x, sunDir.y, sunDir.z);
    glUniform3f(skyU_.sunColor, sunColor.r, sunColor.g, sunColor.b);
    // Texture units are divided up across the renderer: 0 for the surface texture, 1 for the
    // shadow map, 2 for the clouds. Unit 0 is made active again below because drawItems binds
    // without choosing a unit.
    glUniform1i(skyU_.clouds, 2);
    glUniform1f(skyU_.cloudCover, cover);
    glUniform3f(skyU_.cloudColor, cloud.r, cloud.g, cloud.b);
    glUniform1f(skyU_.time, static_cast<float>(Time::time()));
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, clouds_);
    glActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_FALSE);
    // The quad lies exactly at the depth the buffer was cleared to, so the usual "less than" test
    // would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(quadVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

// Sorts the live renderers into the lists the later steps read. The layer test comes first, so
// meshes this camera does not draw are not uploaded for it.
void GlRenderer::collect(const Camera& camera, const Mat4& viewProj, const Vec3& eye) {
    all_.clear();
    opaque_.clear();
    transparent_.clear();
    Frustum frustum(viewProj);
    for (MeshRenderer* r : MeshRenderer::live()) {
        if (!r->isActiveAndEnabled() || !camera.drawsLayer(r->gameObject().layer())) continue;
        GpuMesh* g = meshFor(r->drawnMesh());
        if (!g) continue;
        DrawItem item;
        Transform& rt = r->transform();
        Vec3 scale = rt.lossyScale();
        item.model = Mat4::trs(rt.position(), rt.rotation(), scale);
        item.mesh = g;
        // Only the first material of a renderer is used, and without one the material of the mesh
        // itself. If that is missing as well, lookFor supplies the default look.
        std::shared_ptr<Material> m = r->materials.empty() ? nullptr : r->materials[0];
        if (!m) m = r->drawnMesh()->material;
        item.look = &lookFor(m);
        item.center = transformPoint(item.model, g->center);
        // The largest scale keeps the sphere big enough for uneven scaling: radius 2 with a scale
        // of (1, 3, -2) becomes 6.
        item.radius = g->radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        item.mirrored = mirrors(item.model);
        item.twoSided = item.look->twoSided || g->twoSided;
        item.castsShadow =
            r->shadowCastingMode != ShadowCastingMode::Off && !item.look->transparent && !g->vertexAlpha;
        item.distance = (item.center - eye).length();
        // Added before the view test: an object outside the picture can still throw its shadow
        // into it, so drawShadowMap needs the full list.
        all_.push_back(item);
        if (!frustum.sees(item.center, item.radius)) {
            ++stats_.culled;
            continue;
        }
        (item.look->transparent || g->vertexAlpha ? transparent_ : opaque_).push_back(item);
    }
    // Opaque surfaces near to far, so that hidden pixels fail the depth test before they are shaded: by
    // the far side of their bounds, so that the wide ground the rest stands on comes after what stands on
    // it. Transparent ones far to near, so that each blends over what lies behind it.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        // A ground 10 m away with radius 100 sorts at 110, behind a car at 30 m with radius 2,
        // which sorts at 32. The order saves work only; the depth test gives the right picture
        // either way.
        return a.distance + a.radius < b.distance + b.radius;
    });
    std::sort(transparent_.begin(), transparent_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    stats_.drawn += static_cast<int>(opaque_.size() + transparent_.size());
}

// Renders the scene's depth as seen from the sun and hands back the matrix that leads into that
// map. It returns false, leaving the matrix alone, below quality 3 or when the shadow distance is
// not positive; the shader is then told not to read the map. It needs the list that collect has
// just filled.
bool GlRenderer::drawShadowMap(const Vec3& eye, const Vec3& forward, const Vec3& lightDir,
                               Mat4& lightViewProj) {
    const QualityPreset& q = QualitySettings::current();
    if (QualitySettings::qualityLevel() < 3 || q.shadowDistance <= 0) return false;
    const int size = QualitySettings::qualityLevel() >= 5 ? 2048 : 1024;
    ensureShadowTarget(size);
    // One map fitted round the part of the view nearest the camera, where shadows are seen best.
    const float reach = std::min(q.shadowDistance, 90.0f);
    // With the full reach of 90 m, half is 49.5 m and the centre lies 36 m ahead. Under a high sun
    // the map thus covers from about 13 m behind the camera to 85 m in front.
    const float half = reach * 0.55f;
    // The height is dropped so that looking up or down does not move the map. A camera looking
    // straight down has no direction left, and a fixed one is used.
    Vec3 flat{forward.x, 0, forward.z};
    flat = flat.length() > 1e-3f ? flat.normalized() : Vec3{0, 0, 1};
    Vec3 centre = eye + flat * (reach * 0.4f);
    // An up vector parallel to the viewing direction would leave the rotation undefined, so an
    // almost vertical sun uses the z axis instead.
    Quat look = Quat::lookRotation(lightDir, std::fabs(lightDir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3::up());
    // The sun's eye stands 200 m back from the centre. With the planes at 1 and 400 m this takes
    // in about 200 m on either side, so tall or distant objects towards the sun still cast.
    Mat4 view = Mat4::view(centre - lightDir * 200.0f, look);
    // Move the map in whole texels so that shadow edges stand still while the camera moves.
    const float texel = 2 * half / static_cast<float>(size);
    // The remainder past a whole texel is taken off: with texels of 0.1 m a centre at 1.23 moves
    // to 1.2. The view then shifts in steps that fall on the same texel grid each frame.
    Vec3 c = transformPoint(view, centre);
    view.at(0, 3) -= c.x - std::floor(c.x / texel) * texel;
    view.at(1, 3) -= c.y - std::floor(c.y / texel) * texel;
    Mat4 proj = Mat4::orthographic(half, 1.0f, 1.0f, 400.0f);
    lightViewProj = proj * view;
    Frustum box(lightViewProj);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    // Clearing obeys the scissor rectangle, and the whole map has to be cleared.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Both sides of a surface cast, so thin or open meshes throw a shadow whichever way they face
    // the sun.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the sun, more on steep surfaces, so that a lit
    // surface does not shade itself in stripes. The shader adds a small bias of its own.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(shadowU_.viewProj, 1, GL_FALSE, lightViewProj.m);
    for (const DrawItem& item : all_) {
        if (!item.castsShadow || !box.sees(item.center, item.radius)) continue;
        // Wide flat ground casts nothing worth its cost.
        if (item.radius > half * 1.5f) continue;
        glUniformMatrix4fv(shadowU_.model, 1, GL_FALSE, item.model.m);
        glBindVertexArray(item.mesh->vao);
        glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.shadowCasters;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Goes back to the picture the camera is drawn into, which need not be the window. The
    // viewport is still the map's; drawCamera sets its own afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    return true;
}

// Chooses the lamps for this camera and packs them into the arrays the shader reads. It uses
// localLightScale_, so drawCamera has to work out the daylight first.
void GlRenderer::pickLights(const Vec3& eye, const Mat4& viewProj) {
    // Each lamp costs every lit pixel its share, so the lower qualities take fewer. By day lamps and head
    // lights add little to what the sun lights (see localLightScale_): there the lower three leave them out.
    static constexpr int kAtNight[QualitySettings::kCount] = {2, 2, 4, 6, 8, 8};
    static constexpr int kByDay[QualitySettings::kCount] = {0, 0, 0, 6, 8, 8};
    const int level = std::clamp(QualitySettings::qualityLevel(), 0, QualitySettings::kCount - 1);
    const bool dark = localLightScale_ > 0.5f;
    // The limit of the shading tier has the last word. It keeps lightCount_ within the programs
    // that init built, because the count is used to pick one of them.
    const int most = std::min((dark ? kAtNight : kByDay)[level], lightLimit(shadingTier(level)));
    const Frustum view(viewProj);
    lightPick_.clear();
    for (const Light* l : Light::live()) {
        if (l->type == LightType::Directional || !l->isActiveAndEnabled() || l->intensity <= 0) continue;
        // A lamp whose reach misses the view lights nothing that is seen.
        const Vec3 p = l->transform().position();
        if (!view.sees(p, l->range)) continue;
        // Measures to the edge of the lamp's reach, and is negative when the eye is inside it. A
        // lamp 50 m away with a range of 30 counts as 20 and goes before one at 25 m with a range
        // of 2, which counts as 23.
        float d = (p - eye).length() - l->range;
        lightPick_.emplace_back(d, l);
    }
    const size_t n = std::min(lightPick_.size(), static_cast<size_t>(most));
    // Only the chosen few need to be in order, which is cheaper than sorting every lamp in view.
    std::partial_sort(lightPick_.begin(), lightPick_.begin() + static_cast<long>(n), lightPick_.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    lightCount_ = static_cast<int>(n);
    for (size_t i = 0; i < n; ++i) {
        const Light& l = *lightPick_[i].second;
        Vec3 p = l.transform().position(), f = l.transform().forward();
        float* pos = &lightPos_[i * 4];
        float* col = &lightCol_[i * 4];
        float* spot = &lightSpot_[i * 4];
        // The shader divides by the range, so it must not be zero.
        pos[0] = p.x, pos[1] = p.y, pos[2] = p.z, pos[3] = std::max(l.range, 0.1f);
        const float k = l.intensity * localLightScale_;
        col[0] = l.color.r * k, col[1] = l.color.g * k, col[2] = l.color.b * k;
        // The shader tests this against 1.5 to tell a spot from a point light.
        col[3] = l.type == LightType::Spot ? 2.0f : 1.0f;
        spot[0] = f.x, spot[1] = f.y, spot[2] = f.z;
        // Half the cone's angle as a cosine: a 60 degree spot gives cos 30, about 0.87. The shader
        // fades the light in from there to 0.12 above it, so the edge is soft.
        spot[3] = std::cos(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad);
    }
    stats_.lights = lightCount_;
}

// Draws one of the two lists with the surface program, which drawCamera must already have bound
// together with its uniform locations and the values common to all items. State is changed only
// when an item differs from the one before it.
void GlRenderer::drawItems(bool transparent) {
    auto& list = transparent ? transparent_ : opaque_;
    // These mirror the GL state set just below. They have to agree with it, or the first item that
    // needs the other setting would be skipped over.
    bool cull = true, front = true, additive = false;
    glEnable(GL_CULL_FACE);
    glUniform1i(meshU_.twoSided, 0);
    glFrontFace(GL_CCW);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still hidden by solid ones in front of them, but leave no depth, so
        // they do not cut holes into each other or into the particles drawn later.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
    }
    const MaterialLook* last = nullptr;
    for (const DrawItem& item : list) {
        const MaterialLook& l = *item.look;
        // The two flags are opposites when the state is right, so being equal means it has to be
        // switched.
        if (cull == item.twoSided) {
            cull = !item.twoSided;
            cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            glUniform1i(meshU_.twoSided, cull ? 0 : 1);
        }
        // The view mirrors z, so the game's clockwise front faces reach OpenGL counter-clockwise; a
        // mirrored placement turns them round once more.
        if (front == item.mirrored) {
            front = !item.mirrored;
            glFrontFace(front ? GL_CCW : GL_CW);
        }
        if (transparent && additive != l.additive) {
            additive = l.additive;
            glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        }
        glUniformMatrix4fv(meshU_.model, 1, GL_FALSE, item.model.m);
        // Comparing addresses is enough because items with the same material share one cache
        // entry. The order of the list is by distance, so this saves work only where neighbours
        // happen to share a material.
        if (&l != last) {
            glUniform4f(meshU_.color, l.color.r, l.color.g, l.color.b, l.color.a);
            glUniform3f(meshU_.emission, l.emission.r, l.emission.g, l.emission.b);
            glUniform1f(meshU_.metallic, l.metallic);
            glUniform1f(meshU_.gloss, l.gloss);
            glUniform1i(meshU_.unlit, l.unlit ? 1 : 0);
            glUniform1f(meshU_.fade, l.fadeSeconds);
            glUniform2f(meshU_.texScale, l.texScale.x, l.texScale.y);
            glUniform2f(meshU_.texOffset, l.texOffset.x, l.texOffset.y);
            glBindTexture(GL_TEXTURE_2D, textureFor(l.texture));
            last = &l;
        }
        glBindVertexArray(item.mesh->vao);
        glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glFrontFace(GL_CCW);
    // Depth writing must be on again before the next camera: with it off, glClear would leave the
    // old depth in place.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws one camera's view from start to end. The light is worked out first because the lamps
// depend on it; collecting comes before the shadow map, which uses its list; and the shadow map
// comes before the viewport is set, since it changes both viewport and framebuffer.
void GlRenderer::drawCamera(Camera& camera, int width, int height) {
    const Vec4& vp = camera.viewport;
    // The camera's rectangle is given in fractions of the picture: x 0.5 and width 0.5 of 960
    // pixels give 480 to 960. A size of at least one pixel keeps the aspect ratio from dividing by
    // zero.
    int x = static_cast<int>(vp.x * width), y = static_cast<int>(vp.y * height);
    int w = std::max(1, static_cast<int>(vp.z * width)), h = std::max(1, static_cast<int>(vp.w * height));
    Transform& t = camera.transform();
    Vec3 eye = t.position();
    Quat rot = t.rotation();
    Mat4 view = Mat4::view(eye, rot);
    float aspect = static_cast<float>(w) / static_cast<float>(h);
    Mat4 proj =
        camera.orthographic
            ? Mat4::orthographic(camera.orthographicSize, aspect, camera.nearClipPlane, camera.farClipPlane)
            : Mat4::perspective(camera.fieldOfView, aspect, camera.nearClipPlane, camera.farClipPlane);
    Mat4 viewProj = proj * view;

    // The light used when the scene has no enabled directional one: white, slanting down, at full
    // strength.
    Vec3 lightDir{0.3f, -1, 0.4f};
    Color lightColor{1, 1, 1, 1};
    float intensity = 1;
    if (const Light* sun = findSun()) {
        lightDir = sun->transform().forward();
        lightColor = sun->color;
        intensity = sun->intensity;
    }
    lightDir = lightDir.normalized();
    // Under a starry sky the sun stands for the moon: dimmer and bluer ("_LightScale" of the sky material).
    const Material* skyMaterial = RenderSettings::skybox.get();
    const bool night =
        skyMaterial && skyMaterial->hasProperty("_Stars") && skyMaterial->getFloat("_Stars") > 0.5f;
    if (night) {
        const float scale = std::clamp(skyFloat(skyMaterial, "_LightScale", 0.35f), 0.0f, 1.0f);
        intensity *= scale;
        lightColor = {lightColor.r * 0.75f, lightColor.g * 0.85f, lightColor.b, 1};
    }
    Color sunColor{lightColor.r * intensity, lightColor.g * intensity, lightColor.b * intensity, 1};
    // Lamps and head lights matter in the dark; in daylight they would only wash the road out.
    const float daylight = std::clamp(
        intensity * (0.3f * lightColor.r + 0.59f * lightColor.g + 0.11f * lightColor.b), 0.0f, 1.0f);
    // White sunlight of intensity 1 leaves lamps 0.15 of their strength. The same light at night
    // is scaled by 0.35 and tinted, giving a daylight of about 0.29 and a lamp strength of 0.75,
    // which pickLights takes as dark.
    localLightScale_ = 1.0f - 0.85f * daylight;

    collect(camera, viewProj, eye);
    Mat4 lightVP;
    const bool shadows = !camera.orthographic && drawShadowMap(eye, rot * Vec3::forward(), lightDir, lightVP);
    pickLights(eye, viewProj);

    glViewport(x, y, w, h);
    // glClear ignores the viewport. Without the scissor, a small camera drawn on top would wipe
    // the whole picture.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // The sky is drawn after the opaque surfaces, on the pixels they left empty.
    const bool skyAfter = camera.clearFlags == CameraClearFlags::Skybox;
    switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
        // The colour is not cleared, because the sky will cover every pixel the opaque surfaces
        // leave free.
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::SolidColor:
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Depth:
        // Only the depth goes: what earlier cameras drew stays visible, and this camera's objects
        // appear in front of it.
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Nothing:
        break;
    }

    const Material* sky = RenderSettings::skybox.get();
    Color top = skyColor(sky, "_SkyTint", {0.35f, 0.55f, 0.85f, 1});
    Color horizon = skyColor(sky, "_HorizonColor", {0.75f, 0.82f, 0.9f, 1});
    Color ground = skyColor(sky, "_GroundColor", {0.35f, 0.33f, 0.3f, 1});
    glEnable(GL_DEPTH_TEST);
    // The program has exactly as many lamps compiled in as pickLights found, so lamps that are not
    // there cost nothing per pixel.
    const MeshProgram& program = meshPrograms_[shadingTier(QualitySettings::qualityLevel())][lightCount_];
    meshU_ = program.u;
    glUseProgram(program.id);
    glUniformMatrix4fv(meshU_.viewProj, 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(meshU_.lightVP, 1, GL_FALSE, lightVP.m);
    glUniform3f(meshU_.lightDir, lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(meshU_.lightColor, sunColor.r, sunColor.g, sunColor.b);
    Color amb = RenderSettings::ambientLight;
    float ai = RenderSettings::ambientIntensity;
    // A small floor under the scene's ambient light, slightly blue, so that surfaces turned away
    // from the light do not go fully black.
    const float lift = night ? 0.04f : 0.12f;
    glUniform3f(meshU_.ambient, amb.r * ai + lift, amb.g * ai + lift, amb.b * ai + lift * 1.1f);
    glUniform3f(meshU_.eye, eye.x, eye.y, eye.z);
    glUniform3f(meshU_.skyTop, top.r, top.g, top.b);
    glUniform3f(meshU_.skyHorizon, horizon.r, horizon.g, horizon.b);
    glUniform3f(meshU_.skyGround, ground.r, ground.g, ground.b);
    // Without the scene's own fog the far distance still fades into the horizon's haze.
    const bool fog = RenderSettings::fog;
    const float far = std::min(camera.farClipPlane, 1500.0f);
    glUniform1i(meshU_.fog, 1);
    Color fogColor = fog ? RenderSettings::fogColor : horizon;
    glUniform3f(meshU_.fogColor, fogColor.r, fogColor.g, fogColor.b);
    // A far plane of 5000 m is held at 1500, so the haze starts at 450 m and is complete at 1500.
    // The scene's own fog uses its own distances unchanged.
    glUniform1f(meshU_.fogStart, fog ? RenderSettings::fogStartDistance : far * 0.3f);
    glUniform1f(meshU_.fogEnd, fog ? RenderSettings::fogEndDistance : far);
    glUniform1i(meshU_.shadows, shadows ? 1 : 0);
    // Set even without shadows: a shadow sampler and an ordinary one must not point at the same
    // unit, or OpenGL may refuse the draw.
    glUniform1i(meshU_.shadowMap, 1);
    glUniform1f(meshU_.shadowTexel, shadows ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : 0);
    glActiveTexture(GL_TEXTURE0);
    if (lightCount_ > 0) {
        // Skipped without lamps, where the program has no such arrays. The arrays hold four floats
        // a lamp, filled in step by pickLights.
        glUniform4fv(meshU_.lightPos, lightCount_, lightPos_);
        glUniform4fv(meshU_.lightCol, lightCount_, lightCol_);
        glUniform4fv(meshU_.lightSpot, lightCount_, lightSpot_);
    }
    glUniform1i(meshU_.tex, 0);
    glUniform1f(meshU_.time, static_cast<float>(Time::time()));

    drawItems(false);
    if (skyAfter) {
        // The view is rebuilt at the origin, so the sky turns with the camera but does not move
        // with it. The light's direction is reversed to point at the sun.
        drawSky(Mat4::view({0, 0, 0}, rot), proj, -lightDir, sunColor);
        // drawSky switched to its own program. Uniform values are kept by each program, so binding
        // this one again is enough for the transparent pass.
        glUseProgram(program.id);
    }
    drawItems(true);
    // Last, because particles blend over everything else and write no depth.
    drawParticles(view, proj, camera);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
}

// Draws each particle as one quad with a draw call of its own. The particles are hidden by nearer
// solid surfaces but are not sorted among themselves.
void GlRenderer::drawParticles(const Mat4& view, const Mat4& proj, const Camera& camera) {
    glUseProgram(particleProgram_);
    glUniformMatrix4fv(particleU_.view, 1, GL_FALSE, view.m);
    glUniformMatrix4fv(particleU_.proj, 1, GL_FALSE, proj.m);
    glBindVertexArray(quadVao_);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Turns a direction into the camera's axes and drops its depth, so a particle flying straight
    // at the viewer gets no streak and one crossing the view gets the full length.
    auto toView = [&view](const Vec3& d) {
        return Vec3{view.at(0, 0) * d.x + view.at(0, 1) * d.y + view.at(0, 2) * d.z,
                    view.at(1, 0) * d.x + view.at(1, 1) * d.y + view.at(1, 2) * d.z, 0};
    };
    for (ParticleSystem* p : ParticleSystem::live()) {
        if (!p->isActiveAndEnabled() || p->particleCount() == 0 ||
            !camera.drawsLayer(p->gameObject().layer()))
            continue;
        Transform& t = p->transform();
        Vec3 origin = t.position(), dir = t.forward();
        // The cap bounds the cost of one system: of 1000 particles, those from index 600 on are
        // drawn.
        const int n = std::min(p->particleCount(), 400);
        const int first = p->particleCount() - n; // the youngest when there are more
        // Ages are divided by this, so a lifetime of zero must not come through.
        const float life = std::max(p->startLifetime, 0.01f);
        Color c = p->startColor;
        // Bright, saturated effects (flames, sparks) add light; the rest (smoke, dust, rain) blend over.
        const bool glow = std::max({c.r, c.g, c.b}) > 0.6f && std::min({c.r, c.g, c.b}) < 0.5f;
        glBlendFunc(GL_SRC_ALPHA, glow ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // A length of 0 means a round billboard. The uniform keeps its value between draws, so the
        // last streak of the previous system has to be cleared.
        glUniform3f(particleU_.streak, 0, 0, 0);
        for (int i = first; i < first + n; ++i) {
            float u = 0;
            Vec3 pos;
            if (p->worldSpace) {
                // Particles in world space have simulated positions and ages; u runs from 0 at
                // birth to 1 at the end of the lifetime and drives both size and opacity.
                u = std::clamp(p->particleAge(i) / life, 0.0f, 1.0f);
                pos = p->particlePosition(i);
                if (p->stretch > 0) {
                    Vec3 v = toView(p->particleVelocity(i));
                    float len = v.length();
                    if (len > 1e-4f) glUniform3f(particleU_.streak, v.x / len, v.y / len, len * p->stretch);
                }
            } else {
                // Spread the live particles along the emitter's direction with a little scatter.
                u = (static_cast<float>(i - first) + 0.5f) / static_cast<float>(n);
                // The scatter is computed from the index instead of drawn at random, so a particle
                // with the same index stays put from frame to frame and does not flicker.
                float s = std::sin(static_cast<float>(i) * 12.9898f) * 0.5f;
                Vec3 side = cross(dir, Vec3::up()).normalized() * s * 0.3f;
                pos = origin + dir * (p->startSpeed * life * u * 0.2f) + side + Vec3{0, s * 0.2f, 0};
            }
            // Flames and sparks shrink as they burn out; smoke and dust spread as they thin.
            const float grow = glow ? 1.0f - 0.6f * u : 1.0f + 2.0f * u;
            glUniform3f(particleU_.center, pos.x, pos.y, pos.z);
            // size is half the width, hence the 0.5. At a start size of 1, smoke grows from 0.5 to
            // 1.5 over its life, while a flame shrinks from 0.5 to 0.2.
            glUniform1f(particleU_.size, std::max(0.01f, p->startSize * 0.5f * grow));
            glUniform4f(particleU_.color, c.r, c.g, c.b, c.a * (1.0f - u));
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
    }
    // Puts blending and depth writing back, since the next camera's depth clear relies on the
    // depth mask being on.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

} // namespace engine
