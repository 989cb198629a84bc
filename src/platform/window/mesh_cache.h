#pragma once
// The meshes the 3D view draws, each kept once in a GPU buffer as flat-shaded
// triangles: three vertices of their own per face, with the face's normal and
// the mesh's per-vertex colours (white without them). A mesh is known by its
// address and renewed when its content changes: its revision (which whoever
// rewrites a drawn mesh bumps, render.h) or its sizes. A mesh not drawn for a
// few seconds leaves the GPU.
// Needs the GL context current; must die before it.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"

namespace ww {

struct Mesh;

// The vertex layout of every uploaded mesh (and of the developer's overlay).
struct GpuVertex {
    Vec3 position;
    Vec3 normal;
    std::uint32_t color;  // RGBA, 8 bits each, in memory order
};

// Flat-shaded triangles of loose world-space vertices: each triple gets the
// normal of its face.
void AppendFlatTriangles(const Vec3* positions, const Vec4* colors, std::size_t count,
                         std::vector<GpuVertex>& out);

class MeshCache {
public:
    struct Entry {
        unsigned buffer = 0;
        int vertexCount = 0;   // three per drawn triangle
        Vec3 center{0, 0, 0};  // a sphere holding the mesh, in its local space
        float radius = 0;
        std::weak_ptr<Mesh> owner;
        std::uint32_t revision = 0;
        std::size_t vertices = 0, triangles = 0, colors = 0;
        std::uint64_t lastFrame = 0;
    };

    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The mesh on the GPU as it is now (uploaded or renewed when needed).
    const Entry& Get(const std::shared_ptr<Mesh>& mesh);
    // Ends a frame: drops the meshes unused for a while.
    void EndFrame();
    std::size_t size() const { return entries_.size(); }

private:
    void Upload(const Mesh& mesh, Entry& entry);

    std::unordered_map<const Mesh*, Entry> entries_;
    std::vector<GpuVertex> scratch_;
    std::uint64_t frame_ = 1;
};

}  // namespace ww
