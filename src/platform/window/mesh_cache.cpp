/*
 * Turns indexed meshes into flat-shaded vertex buffers on the GPU and keeps one buffer per mesh
 * address until it falls out of use. Get finds or creates the entry, uploads when the content no
 * longer matches, and stamps the entry with the current frame number. EndFrame compares those
 * stamps with the frame counter, frees old buffers and then advances the counter, so it has to run
 * once after a frame's Get calls.
 */
#include "platform/window/mesh_cache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/render/render.h"

namespace ww {
namespace {

// Frames a mesh may go undrawn before its buffer is freed (a pooled enemy
// waiting for the next wave comes back in well under this).
constexpr std::uint64_t kUnusedFrames = 600;

// Channels are clamped first, so none spills into its neighbour's bits. Red takes the lowest byte:
// {1, 0.5, 0, 1} gives 255, 128, 0, 255, packed as 0xFF0080FF.
std::uint32_t PackColor(const Vec4& c) {
    auto byte = [](float v) { return std::uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

// An address alone does not identify a mesh, since a new one may be allocated where a dead one
// stood; the weak owner tells them apart.
bool Stale(const Mesh& mesh, const std::shared_ptr<Mesh>& owner, const MeshCache::Entry& e) {
    return e.owner.expired() || e.owner.lock() != owner || e.revision != mesh.revision ||
           e.vertices != mesh.vertices.size() || e.triangles != mesh.triangles.size() ||
           e.colors != mesh.colors.size();
}

}  // namespace

void AppendFlatTriangles(const Vec3* positions, const Vec4* colors, std::size_t count,
                         std::vector<GpuVertex>& out) {
    for (std::size_t i = 0; i + 2 < count; i += 3) {
        Vec3 n = glm::cross(positions[i + 1] - positions[i], positions[i + 2] - positions[i]);
        float length = glm::length(n);
        // A triangle without area has no direction to normalize, so it gets the up vector instead
        // of a division by zero.
        n = length > 1e-12f ? n / length : Vec3{0, 1, 0};
        for (std::size_t k = i; k < i + 3; ++k)
            out.push_back({positions[k], n, PackColor(colors ? colors[k] : Vec4{1, 1, 1, 1})});
    }
}

MeshCache::~MeshCache() {
    for (auto& [mesh, entry] : entries_)
        if (entry.buffer) glDeleteBuffers(1, &entry.buffer);
}

const MeshCache::Entry& MeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    Entry& entry = entries_[mesh.get()];
    // Content is compared at most once per frame; further calls in the same frame reuse the buffer
    // as it stands.
    if (!entry.buffer || (entry.lastFrame != frame_ && Stale(*mesh, mesh, entry))) {
        entry.owner = mesh;
        Upload(*mesh, entry);
    }
    entry.lastFrame = frame_;
    return entry;
}

void MeshCache::Upload(const Mesh& mesh, Entry& entry) {
    entry.revision = mesh.revision;
    entry.vertices = mesh.vertices.size();
    entry.triangles = mesh.triangles.size();
    entry.colors = mesh.colors.size();
    scratch_.clear();
    const int count = int(mesh.vertices.size());
    const bool painted = mesh.colors.size() == mesh.vertices.size();
    Vec3 low{1e30f}, high{-1e30f};
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        Vec3 corner[3];
        Vec4 color[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            int i = mesh.triangles[t + k];
            if (i < 0 || i >= count) valid = false;
            if (!valid) break;
            corner[k] = mesh.vertices[i];
            const Color c = painted ? mesh.colors[i] : Color::white();
            color[k] = {c.r, c.g, c.b, c.a};
            low = glm::min(low, corner[k]);
            high = glm::max(high, corner[k]);
        }
        if (valid) AppendFlatTriangles(corner, color, 3, scratch_);
    }
    entry.vertexCount = int(scratch_.size());
    entry.center = entry.vertexCount ? (low + high) * 0.5f : Vec3{0, 0, 0};
    // Half the box's diagonal reaches its corners from the centre: a box of 2 by 2 by 1 gives 1.5.
    entry.radius = entry.vertexCount ? glm::length(high - low) * 0.5f : 0;
    if (!entry.buffer) glGenBuffers(1, &entry.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, entry.buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(scratch_.size() * sizeof(GpuVertex)), scratch_.data(),
                 GL_STATIC_DRAW);
}

void MeshCache::EndFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastFrame > kUnusedFrames) {
            if (it->second.buffer) glDeleteBuffers(1, &it->second.buffer);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

}  // namespace ww
