/*
 * Draws a frame's batch with OpenGL in a fixed order: the sun's depth map, solid items, the sky,
 * then see-through items. Gather turns the batch into draw items that point into one shared
 * instance array, and AddOverlay appends the loose triangles to it before everything is uploaded.
 * DrawItems serves both the shadow pass and the scene passes, using whichever program is current.
 * The passes hand GL state to one another, so moving one means checking the depth, blend, viewport
 * and vertex array settings around it. A GL context must be current for all of this, construction
 * and destruction included.
 */
#include "platform/window/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "platform/engine/log.h"
#include "platform/window/scene_shaders.h"
#include "platform/window/sun_shadow.h"

namespace ww {
namespace {

constexpr float kFogStart = 110;  // metres from the eye where the haze begins
constexpr float kFogDensity = 1 / 260.f;
constexpr float kShadowSlope = 2.0f;  // depth offset of the sun's pass, against acne
constexpr float kShadowUnits = 3.0f;
// Counted in shadow map texels; Draw multiplies it by the fitted map's texelSize, so the offset
// follows the map's resolution.
constexpr float kNormalOffsetTexels = 1.5f;

// Returns 0 after logging when the source does not compile; otherwise the caller owns the shader
// and must delete it.
unsigned Compile(GLenum kind, const char* source) {
    unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, so it is a valid empty string even if the driver writes no log.
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        Log::Warning(std::string("the 3D view's shader did not compile: ") + info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

unsigned Program(const char* vertexSource, const char* fragmentSource) {
    // Both stages are compiled before either is checked, so one run logs the errors of both.
    unsigned vertex = Compile(GL_VERTEX_SHADER, vertexSource);
    unsigned fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    unsigned program = 0;
    if (vertex && fragment) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        int ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            Log::Warning("the 3D view's shaders did not link; the scene will not be drawn");
            glDeleteProgram(program);
            program = 0;
        }
    }
    // GL keeps an attached shader alive until its program is deleted, so the caller has only the
    // program to release. On failure this frees whichever stage did compile.
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    return program;
}

int At(unsigned program, const char* name) {
    // A name the linked program does not use gives -1, and GL ignores uniform writes to -1, so a
    // misspelt name fails silently.
    return glGetUniformLocation(program, name);
}

void SetVec3(unsigned program, const char* name, const Vec3& v) {
    // glUniform calls write to the program in use, not to the one passed here, so glUseProgram
    // must have been called with the same program.
    glUniform3fv(At(program, name), 1, glm::value_ptr(v));
}

void SetMat4(unsigned program, const char* name, const Mat4& m) {
    // GL_FALSE because glm already stores matrices column by column, as GL expects.
    glUniformMatrix4fv(At(program, name), 1, GL_FALSE, glm::value_ptr(m));
}

// The largest stretch a model matrix gives a sphere.
float LargestScale(const Mat4& m) {
    // The lengths of the first three columns are the stretches along the axes, which rotation
    // leaves alone: a scale of 1, 2, 3 gives 3.
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

// Requests snap to one of two sizes, split halfway at 1536, so that different requests within one
// half do not reallocate the map.
int ShadowSizeOf(const RenderQuality& quality) {
    return quality.shadowMapSize <= 1536 ? 1024 : 2048;
}

}  // namespace

GlRenderer::GlRenderer() {
    sceneProgram_ = Program(shaders::kSceneVertex, shaders::kSceneFragment);
    shadowProgram_ = Program(shaders::kShadowVertex, shaders::kShadowFragment);
    skyProgram_ = Program(shaders::kSkyVertex, shaders::kSkyFragment);
    if (!sceneProgram_ || !shadowProgram_ || !skyProgram_) {
        // The renderer works with all three programs or none. The exchange leaves zeros behind, so
        // the destructor does not delete a program twice.
        for (unsigned* p : {&sceneProgram_, &shadowProgram_, &skyProgram_})
            if (*p) glDeleteProgram(std::exchange(*p, 0u));
        return;
    }
    glGenVertexArrays(1, &vertexArray_);
    glGenVertexArrays(1, &skyVertexArray_);  // the sky's corners come from the vertex ids
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &overlayBuffer_);
    glBindVertexArray(vertexArray_);
    // Attributes 0 to 2 are position, normal and colour per vertex. Attributes 3 to 6 are the
    // columns of the model matrix and 7 is the instance colour; their divisor of 1 makes them
    // advance once per instance. The vertex array remembers these switches, so later draws set
    // only the pointers.
    for (unsigned a = 0; a < 8; ++a) glEnableVertexAttribArray(a);
    for (unsigned a = 3; a < 8; ++a) glVertexAttribDivisor(a, 1);
    glBindVertexArray(0);
    glGenFramebuffers(1, &shadowFramebuffer_);
}

// Handles are still 0 for whatever was never created, as after a failed program or before the
// first shadow map.
GlRenderer::~GlRenderer() {
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    for (unsigned buffer : {instanceBuffer_, overlayBuffer_})
        if (buffer) glDeleteBuffers(1, &buffer);
    for (unsigned array : {vertexArray_, skyVertexArray_})
        if (array) glDeleteVertexArrays(1, &array);
    for (unsigned program : {sceneProgram_, shadowProgram_, skyProgram_})
        if (program) glDeleteProgram(program);
}

// Each pointer call records the buffer bound at that moment into the bound vertex array, so
// vertexArray_ must be bound first. The colour's bytes are normalised: 255 reaches the shader as
// 1.0.
void GlRenderer::BindVertices(unsigned buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                          reinterpret_cast<void*>(offsetof(GpuVertex, color)));
}

// GL 3.3 has no base instance: the instance attributes start at the run's first.
void GlRenderer::BindInstances(int first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // With instances of 80 bytes, 64 of them the matrix, a run that starts at instance 3 reads its
    // matrix from byte 240 and its colour from byte 304.
    const std::size_t base = std::size_t(first) * sizeof(MeshInstance);
    for (unsigned column = 0; column < 4; ++column)
        glVertexAttribPointer(
            3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
            reinterpret_cast<void*>(base + offsetof(MeshInstance, model) + column * sizeof(Vec4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
}

void GlRenderer::DrawItems(const std::vector<DrawItem>& items) {
    // Items may come from different buffers and start at different instances, so both sets of
    // pointers are renewed for each one. A solid item drawn in the shadow pass and again in the
    // scene adds two to drawCalls.
    for (const DrawItem& item : items) {
        BindVertices(item.buffer);
        BindInstances(item.firstInstance);
        glDrawArraysInstanced(GL_TRIANGLES, item.firstVertex, item.vertexCount, item.instanceCount);
        ++stats_.drawCalls;
    }
}

// Keeps the instances the camera sees or that may shadow what it sees.
void GlRenderer::Gather(const DrawBatch& batch, const Frustum& view, const SunShadowView& sun) {
    // One culled list serves both passes, which is why an object outside the camera's view stays
    // in if the sun's volume holds it. See-through groups are tested against the camera alone,
    // because the shadow pass draws only solid_.
    instances_.clear();
    solid_.clear();
    seeThrough_.clear();
    for (std::size_t g = 0; g < batch.groupCount; ++g) {
        const InstanceGroup& group = batch.groups[g];
        const MeshCache::Entry& mesh = meshes_.Get(group.mesh);
        if (mesh.vertexCount == 0) continue;
        // The kept instances of a group lie next to each other in instances_, so the start and the
        // count describe the whole run.
        const int first = int(instances_.size());
        for (const MeshInstance& instance : group.instances) {
            Vec3 center = Vec3(instance.model * Vec4(mesh.center, 1));
            // The sphere grows by the largest stretch and so still encloses an unevenly scaled
            // mesh: radius 1 under a scale of 1, 1, 3 becomes 3.
            float radius = mesh.radius * LargestScale(instance.model);
            if (view.Holds(center, radius) || (!group.seeThrough && sun.Holds(center, radius)))
                instances_.push_back(instance);
        }
        const int count = int(instances_.size()) - first;
        // A group that was culled completely would otherwise cost an empty draw call.
        if (count == 0) continue;
        (group.seeThrough ? seeThrough_ : solid_)
            .push_back({mesh.buffer, 0, mesh.vertexCount, first, count});
    }
}

// The developer's loose triangles, drawn as one instance placed nowhere else.
void GlRenderer::AddOverlay(const std::vector<ColoredVertex>& triangles,
                            std::vector<DrawItem>& into) {
    // Must run after Gather, which clears instances_ and both item lists, and before Draw uploads
    // the buffers.
    if (triangles.empty()) return;
    overlayPositions_.clear();
    overlayColors_.clear();
    for (const ColoredVertex& v : triangles) {
        overlayPositions_.push_back(v.position);
        overlayColors_.push_back(v.color);
    }
    // Solid and see-through triangles share overlay_, so each call notes where its own vertices
    // begin.
    const int first = int(overlay_.size());
    AppendFlatTriangles(overlayPositions_.data(), overlayColors_.data(), triangles.size(),
                        overlay_);
    // The item takes the current size of instances_ as its first instance, so the instance itself
    // must be pushed right after it. Its matrix is the identity because the positions are already
    // in world space.
    into.push_back(
        {overlayBuffer_, first, int(overlay_.size()) - first, int(instances_.size()), 1});
    instances_.push_back({Mat4(1), Vec4{1, 1, 1, 1}});
}

void GlRenderer::PrepareShadowMap() {
    const int size = ShadowSizeOf(quality_);
    // The map is rebuilt only when its size changes, so the second call within a frame, from
    // DrawShadows, returns here.
    if (size == shadowSize_) return;
    shadowSize_ = size;
    if (!shadowTexture_) glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Together with the compare mode below, linear filtering can blend the results of neighbouring
    // depth comparisons, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Beyond the map everything is in the sun.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // A border depth of 1 is the farthest there is, so the GL_LEQUAL comparison passes for any
    // depth in range.
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // The framebuffer has a depth attachment and no colour, so drawing to and reading from colour
    // are turned off; GL 3.3 may otherwise call it incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Warning("the sun's shadow map is not usable on this GPU; shadows may be wrong");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::DrawShadows(const Mat4& lightViewProjection) {
    PrepareShadowMap();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    // The viewport stays at the map's size afterwards, and Draw sets the window's again before the
    // scene pass.
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(shadowProgram_);
    SetMat4(shadowProgram_, "uLightViewProjection", lightViewProjection);
    // Moves the stored depths away from the sun, more so on steep surfaces, so that a lit surface
    // does not shadow itself through rounding. It is switched off again so the scene pass keeps
    // true depths.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kShadowSlope, kShadowUnits);
    DrawItems(solid_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::DrawSky(const SceneCamera& camera, float aspect, const SceneLighting& lighting,
                         float seconds) {
    Mat4 rotationOnly = camera.View();
    // Dropping the translation keeps the sky from shifting as the camera moves. The inverse then
    // leads from the screen back to view directions.
    rotationOnly[3] = Vec4{0, 0, 0, 1};
    glUseProgram(skyProgram_);
    SetMat4(skyProgram_, "uInverseRotationProjection",
            glm::inverse(camera.Projection(aspect) * rotationOnly));
    SetVec3(skyProgram_, "uSkyTop", lighting.skyTop);
    SetVec3(skyProgram_, "uSkyMiddle", lighting.skyMiddle);
    SetVec3(skyProgram_, "uSkyBottom", lighting.skyBottom);
    SetVec3(skyProgram_, "uCloudsLight", lighting.cloudsLight);
    SetVec3(skyProgram_, "uCloudsShadow", lighting.cloudsShadow);
    glUniform1f(At(skyProgram_, "uTime"), seconds);
    // The depth buffer was cleared to 1, and GL_LESS would reject a sky fragment at exactly that
    // depth. With depth writes off the sky leaves no mark that could hide later items.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    // The see-through pass relies on this vertex array and on the depth function restored below.
    glBindVertexArray(vertexArray_);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void GlRenderer::Draw(const DrawBatch& batch, const SceneCamera& camera,
                      const SceneLighting& lighting, Vec2 drawableSize, float seconds) {
    stats_ = {};
    const Vec3 fog = lighting.skyMiddle;
    glViewport(0, 0, int(drawableSize.x), int(drawableSize.y));
    glClearColor(fog.x, fog.y, fog.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The window is cleared first, so it shows the fog colour even when nothing can be drawn. A
    // height of 0 would also make the aspect ratio a division by zero.
    if (!ready() || drawableSize.x <= 0 || drawableSize.y <= 0) return;

    const float aspect = drawableSize.x / drawableSize.y;
    const Mat4 viewProjection = camera.Projection(aspect) * camera.View();
    // Fitting the sun's view needs shadowSize_, so the map is prepared before it.
    PrepareShadowMap();
    const SunShadowView sun =
        SunShadowView::Fit(camera, aspect, lighting.sunDirection, shadowSize_);
    Gather(batch, Frustum(viewProjection), sun);
    overlay_.clear();
    AddOverlay(batch.solid, solid_);
    const std::size_t solidItems = solid_.size();
    AddOverlay(batch.seeThrough, seeThrough_);
    // Instances are counted once per item here, although a solid one may be drawn in two passes.
    for (const DrawItem& item : solid_) stats_.instances += item.instanceCount;
    for (const DrawItem& item : seeThrough_) stats_.instances += item.instanceCount;

    glBindVertexArray(vertexArray_);
    // Uploading waits until both AddOverlay calls are done, since each may append to instances_
    // and overlay_.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // A fresh store every frame: the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(MeshInstance)),
                 instances_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(overlay_.size() * sizeof(GpuVertex)), overlay_.data(),
                 GL_STREAM_DRAW);
    // The previous frame ended with the depth test off.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // procedural meshes wind either way
    // The see-through pass leaves blending on, so it has to be turned off for the solid items.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    // The debug overlay casts no shadow: only the renderers' items go to the sun's pass.
    std::vector<DrawItem> overlaySolid(solid_.begin() + std::ptrdiff_t(solidItems), solid_.end());
    solid_.resize(solidItems);
    DrawShadows(sun.viewProjection);
    solid_.insert(solid_.end(), overlaySolid.begin(), overlaySolid.end());

    glViewport(0, 0, int(drawableSize.x), int(drawableSize.y));
    if (quality_.msaa)
        glEnable(GL_MULTISAMPLE);
    else
        glDisable(GL_MULTISAMPLE);
    glUseProgram(sceneProgram_);
    SetMat4(sceneProgram_, "uViewProjection", viewProjection);
    SetMat4(sceneProgram_, "uLightViewProjection", sun.viewProjection);
    SetVec3(sceneProgram_, "uSun", lighting.sunDirection);
    SetVec3(sceneProgram_, "uSunColor", lighting.sunColor);
    SetVec3(sceneProgram_, "uEye", camera.position);
    SetVec3(sceneProgram_, "uSkyTop", lighting.skyTop);
    SetVec3(sceneProgram_, "uSkyBottom", lighting.skyBottom);
    SetVec3(sceneProgram_, "uFogColor", fog);
    glUniform2f(At(sceneProgram_, "uFog"), kFogStart, kFogDensity);
    glUniform1f(At(sceneProgram_, "uNormalOffset"), sun.texelSize * kNormalOffsetTexels);
    glUniform2f(At(sceneProgram_, "uShadowTexel"), 1.f / float(shadowSize_),
                1.f / float(shadowSize_));
    // The sampler is given texture unit 0, so the map must be bound while that unit is active.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glUniform1i(At(sceneProgram_, "uShadowMap"), 0);
    DrawItems(solid_);
    // Counts the scene pass only: a mesh of 36 vertices with 10 instances adds 120. The cast comes
    // before the product, so large scenes do not overflow an int.
    for (const DrawItem& item : solid_)
        stats_.triangles += (long long)(item.vertexCount / 3) * item.instanceCount;

    // After the solid items, so the depth test can spare covered sky, and before the see-through
    // ones, so they blend over the sky.
    DrawSky(camera, aspect, lighting, seconds);

    // See-through meshes and volumes over the solid scene, without hiding each other.
    glUseProgram(sceneProgram_);
    // A colour with alpha 0.25 contributes a quarter and what lies behind it three quarters. The
    // depth test stays on, so solid items still hide what is behind them. Nothing sorts the items
    // by distance; they blend in list order.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawItems(seeThrough_);
    for (const DrawItem& item : seeThrough_)
        stats_.triangles += (long long)(item.vertexCount / 3) * item.instanceCount;

    // glClear obeys the depth mask, so it must be on again before the next frame clears its depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
    meshes_.EndFrame();
}

}  // namespace ww
