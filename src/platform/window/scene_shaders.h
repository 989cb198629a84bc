/*
 * Three shader pairs that must agree on their inputs. The shadow pair writes depth as seen from
 * the sun; the scene pair projects its points with uLightViewProjection, which has to hold the
 * matrix that pass used, and compares them with the stored depth. Both take the model matrix from
 * attributes 3 to 6, so one vertex layout serves them. The sky pair reads no vertex attributes and
 * lies at depth 1, so over a depth buffer cleared to 1 its depth test must let equal values pass.
 */
#pragma once
// The GLSL of the 3D view: the lit scene (sun with shadow map, sky ambient,
// fog), the sun's depth pass and the sky behind everything.
namespace ww::shaders {

// Per vertex: position, face normal, colour; per instance: the model matrix
// (four columns) and the material colour.
inline constexpr const char* kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uSun;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLight;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The cofactor matrix carries normals through any scale, mirrored or not.
    mat3 m = mat3(model);
    vec3 n = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aNormal;
    n = normalize(n);
    vNormal = n;
    vWorld = world.xyz;
    vColor = aColor * iColor;
    // Looked up a little off the surface, towards the sun, so that a face
    // does not shadow itself.
    vec3 towardSun = dot(n, -uSun) < 0.0 ? -n : n;
    vLight = uLightViewProjection * vec4(world.xyz + towardSun * uNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// Sunlit maps -1..1 to 0..1 for the lookup; a point past the light's far plane counts as lit. The
// shadow texture needs depth comparison turned on, and a lookup then returns the lit share: 1, 1,
// 0 and 0 average to 0.5. Faces turned from the sun skip the lookup and keep the ambient light,
// which blends from uSkyBottom for a normal facing down to uSkyTop for one facing up. Fog starts
// at uFog.x and tops out at 0.75: where beyond is 1 it is (1 - 0.37) * 0.75, about 0.47.
inline constexpr const char* kSceneFragment = R"(#version 330 core
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform vec3 uSun;
uniform vec3 uSunColor;
uniform vec3 uEye;
uniform vec3 uSkyTop;
uniform vec3 uSkyBottom;
uniform vec3 uFogColor;
uniform vec2 uFog;  // distance where it starts, density
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vLight;
out vec4 fragColor;

// Four bilinear comparisons (each of four texels) around the point: soft
// edges at little cost.
float Sunlit() {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z >= 1.0) return 1.0;
    vec2 d = uShadowTexel * 0.75;
    float lit = texture(uShadowMap, p + vec3(-d.x, -d.y, 0));
    lit += texture(uShadowMap, p + vec3(d.x, -d.y, 0));
    lit += texture(uShadowMap, p + vec3(-d.x, d.y, 0));
    lit += texture(uShadowMap, p + vec3(d.x, d.y, 0));
    return lit * 0.25;
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    if (dot(n, toEye) < 0.0) n = -n;  // meshes wind either way: light both sides alike
    float facing = max(dot(n, -uSun), 0.0);
    float sun = facing > 0.0 ? facing * Sunlit() : 0.0;
    vec3 ambient = mix(uSkyBottom, uSkyTop, n.y * 0.5 + 0.5) * 0.55 + vec3(0.08);
    vec3 lit = vColor.rgb * (ambient + uSunColor * sun * 0.85);
    float beyond = max(length(toEye) - uFog.x, 0.0) * uFog.y;
    float fog = (1.0 - exp(-beyond * beyond)) * 0.75;
    fragColor = vec4(mix(lit, uFogColor, fog), vColor.a);
}
)";

// The position is not moved along the normal here, only in the scene shader's lookup; that gap is
// what keeps lit faces out of their own shadow.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uLightViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// Depth is written without any fragment output, so the body can be empty.
inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the whole screen at the far plane, so that only what no
// mesh covers is shaded.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = corner;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The far-plane point serves as a view direction, which holds only if the matrix was built without
// the camera's translation. Its height h picks the gradient: full uSkyTop from 0.6 up, full
// uSkyBottom from -0.2 down. Dividing by h + 0.12 squeezes the clouds towards the horizon without
// nearing zero, and they fade in between h 0.01 and 0.2. The four octaves add up to at most
// 0.9375, just short of the 0.95 where cloud shade would be complete.
inline constexpr const char* kSkyFragment = R"(#version 330 core
uniform mat4 uInverseRotationProjection;
uniform vec3 uSkyTop;
uniform vec3 uSkyMiddle;
uniform vec3 uSkyBottom;
uniform vec3 uCloudsLight;
uniform vec3 uCloudsShadow;
uniform float uTime;
in vec2 vNdc;
out vec4 fragColor;

float Hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1, 0)), u.x),
               mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), u.x), u.y);
}

float Clouds(vec2 p) {
    float sum = 0.0, amplitude = 0.5;
    for (int octave = 0; octave < 4; ++octave) {
        sum += Noise(p) * amplitude;
        p = p * 2.03 + vec2(17.1, 9.2);
        amplitude *= 0.5;
    }
    return sum;
}

void main() {
    vec4 far = uInverseRotationProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w);
    float h = dir.y;
    vec3 sky = h >= 0.0 ? mix(uSkyMiddle, uSkyTop, pow(smoothstep(0.0, 0.6, h), 0.7))
                        : mix(uSkyMiddle, uSkyBottom, smoothstep(0.0, 0.2, -h));
    if (h > 0.01) {
        // Clouds on a flat layer overhead, drifting slowly.
        vec2 p = dir.xz / (h + 0.12) * 1.6 + vec2(uTime * 0.012, uTime * 0.005);
        float c = Clouds(p);
        float density = smoothstep(0.48, 0.78, c);
        // Thick middles are in their own shade; thin edges catch the light.
        vec3 cloud = mix(uCloudsLight, uCloudsShadow, smoothstep(0.6, 0.95, c));
        sky = mix(sky, cloud, density * smoothstep(0.01, 0.2, h) * 0.9);
    }
    fragColor = vec4(sky, 1.0);
}
)";

}  // namespace ww::shaders
