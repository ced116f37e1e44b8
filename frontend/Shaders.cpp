/*
 * Holds the GLSL bodies for meshes, their shadow map, the sky, world-space sprites and the flat
 * UI, with attribute lists for vertex input. The bodies carry no version line, so a header such as
 * ShaderProgram::Header's must come first. A name's position in a list is its attribute location,
 * so lists, shader inputs and vertex layouts have to change together.
 */
#include "frontend/Shaders.h"

namespace frontend::shaders {

// With vertex red 0.8 and instance red 0.5, vertex alpha 0 keeps 0.8, 1 gives 0.4 and 0.5 gives
// 0.6. Opacity comes from the instance alone.
const char* const kMeshVertex = R"(
in vec3 aPos;
in vec2 aUv;
in vec4 aColor;
in mat4 iModel;
in vec4 iColor;
in vec4 iParams;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUv;
out vec4 vLight;
out float vReceive;
out float vEmission;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    // Vertex alpha says how much of the material colour a part takes.
    vColor = vec4(mix(aColor.rgb, aColor.rgb * iColor.rgb, aColor.a), iColor.a);
    vUv = aUv;
    vLight = uLightViewProj * w;
    vReceive = iParams.x;
    vEmission = iParams.y;
    gl_Position = uViewProj * w;
}
)";

// Turning the normal toward the camera lights both sides of a face. Lit counts points outside the
// shadow map as sunlit, and its depth bias grows from 0.0008 facing the sun to 0.0033 at grazing
// angles, against self-shadowing. Shadow removes only uShadowStrength of the sunlight, never the
// ambient part. Emission 1 shows the plain albedo, but fog still covers it.
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec4 vColor;
in vec2 vUv;
in vec4 vLight;
in float vReceive;
in float vEmission;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uAmbient;
uniform float uShadowStrength;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uShadowOn;
uniform float uShadowTexel;
uniform float uTextured;
uniform sampler2DShadow uShadow;
uniform sampler2D uTex;
out vec4 fragColor;

float Lit(float ndl) {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float z = p.z - (0.0008 + 0.0025 * (1.0 - ndl));
    // Four compared, bilinearly filtered taps: a soft 3 x 3 texel edge for four fetches.
    float h = 0.5 * uShadowTexel;
    float lit = texture(uShadow, vec3(p.xy + vec2(-h, -h), z));
    lit += texture(uShadow, vec3(p.xy + vec2(h, -h), z));
    lit += texture(uShadow, vec3(p.xy + vec2(-h, h), z));
    lit += texture(uShadow, vec3(p.xy + vec2(h, h), z));
    return lit * 0.25;
}

void main() {
    // Flat shading: the face normal from the screen-space slope of the position.
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toCam = uCamPos - vWorld;
    if (dot(n, toCam) < 0.0) n = -n;
    vec4 albedo = vColor;
    if (uTextured > 0.5) albedo *= texture(uTex, vUv);
    float ndl = max(dot(n, -uSunDir), 0.0);
    float lit = (uShadowOn > 0.5 && vReceive > 0.5) ? Lit(ndl) : 1.0;
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5) * uAmbient;
    vec3 c = albedo.rgb * (ambient + uSunColor * ndl * mix(1.0 - uShadowStrength, 1.0, lit));
    c = mix(c, albedo.rgb, vEmission);
    float fog = smoothstep(uFog.x, uFog.y, length(toCam));
    fragColor = vec4(mix(c, uFogColor, fog), albedo.a);
}
)";

// iModel takes locations 3 to 6, one per column; the three empty names hold its places so that
// iColor lands on 7 and iParams on 8.
const std::vector<const char*> kMeshAttributes = {"aPos", "aUv", "aColor", "iModel", "",
                                                  "",     "",    "iColor", "iParams"};

// The transform must match vLight in kMeshVertex, or the stored depths won't line up with the ones
// compared there.
const char* const kShadowVertex = R"(
in vec3 aPos;
in vec2 aUv;
in vec4 aColor;
in mat4 iModel;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * iModel * vec4(aPos, 1.0);
}
)";

// The colour is a placeholder; the depth comes from rasterisation.
const char* const kShadowFragment = R"(
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// Positions are already in clip space. Depth lands mid-range, not at the far plane, so a sky that
// wrote depth would hide geometry beyond it.
const char* const kSkyVertex = R"(
in vec2 aPos;
out vec2 vNdc;
void main() {
    vNdc = aPos;
    gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

// Each pixel's ray runs from its unprojected near point to its far point. Below the horizon the
// gradient stays at uHorizon. With uStars 1 about 12% of the cells, each 1/60 radian wide, hold a
// star. The aurora multiplies azimuth by whole numbers (2, 5, 9, 45, 58, 71), so the curtains join
// where atan jumps from pi to -pi.
const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uSunGlow;
uniform float uStars;
uniform float uAurora;
uniform vec3 uAuroraLow;
uniform vec3 uAuroraHigh;
uniform float uTime;
out vec4 fragColor;

float Hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    float h = clamp(d.y, 0.0, 1.0);
    vec3 c = mix(uHorizon, uZenith, pow(h, 0.55));
    float s = max(dot(d, uToSun), 0.0);
    c += uSunColor * (pow(s, 256.0) * 0.6 + pow(s, 12.0) * 0.15) * uSunGlow;
    float az = atan(d.z, d.x);
    if (uStars > 0.0 && d.y > 0.0) {
        // A star in some cells of a grid over the sky (azimuth by elevation), twinkling slowly.
        vec2 g = vec2(az * 60.0, asin(d.y) * 60.0);
        vec2 cell = floor(g);
        float r = Hash(cell);
        if (r > 1.0 - 0.12 * uStars) {
            vec2 at = cell + 0.5 + (vec2(Hash(cell + 3.1), Hash(cell + 7.7)) - 0.5) * 0.6;
            float dist = length(g - at);
            float tw = 0.7 + 0.3 * sin(uTime * (1.0 + 3.0 * r) + r * 40.0);
            c += vec3(0.9, 0.95, 1.0) * smoothstep(0.22, 0.0, dist) * tw * uStars * smoothstep(0.0, 0.15, d.y);
        }
    }
    if (uAurora > 0.0 && d.y > 0.0) {
        // Three curtains that wave along the sky, with fine vertical rays, green low, violet high.
        float el = asin(d.y);
        vec3 glow = vec3(0.0);
        for (int k = 0; k < 3; ++k) {
            float fk = float(k);
            float wave = 0.03 + 0.04 * sin(az * 2.0 + fk * 2.1 + uTime * 0.07)
                       + 0.03 * sin(az * 5.0 - fk * 1.3 + uTime * 0.11);
            float base = 0.015 + 0.09 * fk + wave;
            float above = el - base;
            float band = smoothstep(-0.02, 0.01, above) * exp(-max(above, 0.0) * (9.0 - 2.0 * fk));
            float rays = 0.55 + 0.45 * sin(az * (45.0 + 13.0 * fk) + sin(az * 9.0 + uTime * 0.2) * 2.0);
            vec3 tint = mix(uAuroraLow, uAuroraHigh, clamp(above * 5.0 + fk * 0.2, 0.0, 1.0));
            glow += tint * band * rays * (0.6 - 0.15 * fk);
        }
        c += glow * uAurora;
    }
    fragColor = vec4(c, 1.0);
}
)";

const std::vector<const char*> kSkyAttributes = {"aPos"};

// Corners arrive in world space, so there is no model matrix.
const char* const kSpriteVertex = R"(
in vec3 aPos;
in vec2 aUv;
in vec4 aColor;
in float aMode;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
    vWorld = aPos;
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Mode 0 is a soft round dot, 1 takes glyph coverage from the red channel, and higher values fill
// the quad. A quad's corners must share one mode, since it is interpolated. Discarded pixels write
// no depth.
const char* const kSpriteFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uGlyphs;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    float a = 1.0;
    if (vMode < 0.5) {
        a = smoothstep(0.5, 0.3, length(vUv - vec2(0.5)));
    } else if (vMode < 1.5) {
        a = texture(uGlyphs, vUv).r;
    }
    vec4 c = vec4(vColor.rgb, vColor.a * a);
    if (c.a < 0.004) discard;
    float fog = smoothstep(uFog.x, uFog.y, length(uCamPos - vWorld));
    fragColor = vec4(mix(c.rgb, uFogColor, fog), c.a);
}
)";

// Same order as the fields of SceneRenderer's SpriteVertex.
const std::vector<const char*> kSpriteAttributes = {"aPos", "aUv", "aColor", "aMode"};

// Maps pixels to clip space: x 320 on a 1280 wide screen gives -0.5. y isn't flipped, so 0 is the
// bottom edge of the target.
const char* const kUiVertex = R"(
in vec2 aPos;
in vec2 aUv;
in vec4 aColor;
in vec2 aLocal;
in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Rim and corners use the signed distance to the rounded box, negative inside. For half size 50 x
// 20 and radius 8, the point (50, 0) gives 0 and half alpha, (49, 0) gives -1 and full alpha, and
// the corner (50, 20) gives about 3.3 and vanishes. Radius 0 skips this edge smoothing.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    // vShape: half width, half height, corner radius, mode (0 colour, 1 picture, 2 glyph,
    // 3 + w colour with a lighter, more opaque rim w pixels wide).
    vec4 c = vColor;
    float rim = vShape.w > 2.5 ? vShape.w - 3.0 : 0.0;
    if (rim > 0.0) {
        vec2 e = abs(vLocal) - vShape.xy + vShape.z;
        float inside = length(max(e, 0.0)) + min(max(e.x, e.y), 0.0) - vShape.z;
        float edge = clamp(inside + rim + 0.5, 0.0, 1.0);
        c = vec4(mix(c.rgb, vec3(0.86, 0.93, 1.0), 0.5 * edge), mix(c.a, min(1.0, c.a * 1.2), edge));
    } else if (vShape.w > 1.5) {
        c.a *= texture(uTex, vUv).r;
    } else if (vShape.w > 0.5) {
        c *= texture(uTex, vUv);
    }
    if (vShape.z > 0.0) {
        vec2 q = abs(vLocal) - vShape.xy + vShape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    if (c.a < 0.002) discard;
    fragColor = c;
}
)";

const std::vector<const char*> kUiAttributes = {"aPos", "aUv", "aColor", "aLocal", "aShape"};

}  // namespace frontend::shaders
