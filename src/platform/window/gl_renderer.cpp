#include "platform/window/gl_renderer.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "platform/engine/log.h"

namespace ww {
namespace {

constexpr const char* kVertexShader = R"(#version 330 core
uniform mat4 uViewProjection;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The face normal comes from the screen-space derivatives of the world
// position, so meshes need no normals; it is turned towards the eye so that
// both sides of a face are lit alike.
constexpr const char* kFragmentShader = R"(#version 330 core
uniform vec3 uSun;
uniform vec3 uEye;
in vec3 vWorld;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(n, uEye - vWorld) < 0.0) n = -n;
    float light = 0.38 + 0.62 * max(dot(n, -uSun), 0.0);
    fragColor = vec4(vColor.rgb * light, vColor.a);
}
)";

unsigned Compile(GLenum kind, const char* source) {
    unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        Log::Warning(std::string("the 3D view's shader did not compile: ") + info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

unsigned Link(unsigned vertex, unsigned fragment) {
    unsigned program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    int ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Warning("the 3D view's shaders did not link; the scene will not be drawn");
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace

GlRenderer::GlRenderer() {
    unsigned vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    unsigned fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex && fragment) program_ = Link(vertex, fragment);
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    if (!program_) return;
    viewProjection_ = glGetUniformLocation(program_, "uViewProjection");
    sun_ = glGetUniformLocation(program_, "uSun");
    eye_ = glGetUniformLocation(program_, "uEye");

    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColoredVertex),
                          reinterpret_cast<void*>(offsetof(ColoredVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ColoredVertex),
                          reinterpret_cast<void*>(offsetof(ColoredVertex, color)));
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    if (program_) glDeleteProgram(program_);
}

void GlRenderer::Upload(const std::vector<ColoredVertex>& vertices) {
    // A fresh store every time: the driver need not wait for last frame's draw.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(ColoredVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
}

void GlRenderer::Draw(const DrawBatch& batch, const SceneCamera& camera, const Vec3& sunDirection,
                      Vec2 drawableSize) {
    glViewport(0, 0, int(drawableSize.x), int(drawableSize.y));
    glClearColor(0.55f, 0.72f, 0.86f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!program_ || drawableSize.x <= 0 || drawableSize.y <= 0) return;

    Mat4 viewProjection = camera.Projection(drawableSize.x / drawableSize.y) * camera.View();
    glUseProgram(program_);
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(sun_, 1, glm::value_ptr(sunDirection));
    glUniform3fv(eye_, 1, glm::value_ptr(camera.position));
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // procedural meshes wind either way

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    if (!batch.solid.empty()) Upload(batch.solid);

    // See-through volumes (triggers) over the solid scene, without hiding each other.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (!batch.seeThrough.empty()) Upload(batch.seeThrough);

    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace ww
