#pragma once
// The retained render model: what each object looks like, as components that
// game code writes and the window backend draws. Headless, nothing is drawn,
// but every field is there for tests to read.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace ww {

// Triangles in the owner's local space. `colors` is either empty (the whole
// mesh takes its material's colour) or one colour per vertex, multiplied by
// the material's colour: a model painted in several colours still tints as
// one (greyed out, a war palette). Whoever changes a mesh after it was first
// drawn bumps `revision`, so a drawer that keeps a copy on the GPU renews it.
struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  // three indices per triangle
    std::vector<Color> colors;   // empty, or one per vertex
    std::string name;
    std::uint32_t revision = 0;

    void Clear() {
        vertices.clear();
        triangles.clear();
        colors.clear();
        ++revision;
    }
};

// The components the window draws, each listed while it is enabled on an
// active object: it joins in OnEnable and leaves in OnDisable (which the
// engine also calls before destroying it), so a drawer walks exactly what can
// be seen instead of searching the scene. The order is not kept: leaving
// swaps the last entry into the gap.
template <class T>
class RenderList {
public:
    static const std::vector<T*>& all() { return items_; }
    static void Join(T* item, int& slot) {
        if (slot >= 0) return;
        slot = int(items_.size());
        items_.push_back(item);
    }
    static void Leave(T* item, int& slot);
    // Forgets every entry (an engine that goes without disabling its objects).
    static void Clear() { items_.clear(); }

private:
    static inline std::vector<T*> items_;
};

// Named colour properties ("_Color", "_BaseColor", "Color_2D6FC4E9"...).
class Material {
public:
    explicit Material(std::string name = "Default") : name(std::move(name)) {}

    std::string name;
    void SetColor(const std::string& property, const Color& color) { colors_[property] = color; }
    Color GetColor(const std::string& property) const;
    bool HasColor(const std::string& property) const { return colors_.contains(property); }

private:
    std::map<std::string, Color> colors_;
};

class Renderer : public Component {
public:
    // Shared between the renderers that were given the same material.
    std::shared_ptr<Material> material = std::make_shared<Material>();
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

// Gives a component its place in RenderList<Self> while it is enabled.
#define WW_RENDER_LISTED(Self)                      \
public:                                             \
    void OnEnable() override {                      \
        RenderList<Self>::Join(this, renderSlot_);  \
    }                                               \
    void OnDisable() override {                     \
        RenderList<Self>::Leave(this, renderSlot_); \
    }                                               \
    int renderSlot() const {                        \
        return renderSlot_;                         \
    }                                               \
                                                    \
private:                                            \
    friend class RenderList<Self>;                  \
    int renderSlot_ = -1;                           \
                                                    \
public:

class MeshRenderer : public Renderer {
    WW_RENDER_LISTED(MeshRenderer)
};

// A flat picture in the world (life bars): `size` is its width and height.
class SpriteRenderer : public Renderer {
    WW_RENDER_LISTED(SpriteRenderer)
    std::string sprite;
    Color color = Color::white();
    Vec2 size{1, 1};
};

// Text drawn in the world (price labels over the battlefield).
class TextMesh : public Component {
    WW_RENDER_LISTED(TextMesh)
    std::string text;
    Color color = Color::white();
    float characterSize = 1;
};

// A burst or a looping effect. The backend animates it; the game only starts
// and stops it.
class ParticleSystem : public Component {
    WW_RENDER_LISTED(ParticleSystem)
    bool loop = false;
    float duration = 1;  // seconds of one burst

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }

private:
    bool playing_ = false;
};

// A half-line in world space; `direction` is of unit length.
struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A perspective view of the scene. The main camera is the first active
// object tagged "MainCamera" that has one: the view the window draws and the
// pointer's rays start from.
class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 500;

    static Camera* main();

    // The ray from the near plane through a point of the screen, in pixels
    // with the origin at the bottom-left (Screen::width x Screen::height, see
    // input.h). The camera looks along its +z in the left-handed world (x
    // right, y up, z forward); the picture spans fieldOfView vertically and
    // the screen's aspect horizontally, as the window draws it.
    Ray ScreenPointToRay(Vec2 screenPoint) const;
    // The screen point (pixels, origin bottom-left) a world point is seen
    // at, its inverse; false for a point behind the camera or on its plane.
    // The point may lie off the screen.
    bool WorldToScreenPoint(const Vec3& world, Vec2& screenPoint) const;
};

class Light : public Component {
    WW_RENDER_LISTED(Light)
    Color color = Color::white();
    float intensity = 1;
};

// The scene's sky: a vertical gradient with clouds, drawn behind everything
// from the first listed Skybox. Its material holds the colour properties
// kSkyTop ("_SkyColor"), kSkyMiddle ("_EquatorColor"), kSkyBottom
// ("_GroundColor"), kCloudsLight ("_CloudsLightColor") and kCloudsShadow
// ("_CloudsShadowColor"); a property that is missing reads white.
class Skybox : public Component {
    WW_RENDER_LISTED(Skybox)
    static constexpr const char* kSkyTop = "_SkyColor";
    static constexpr const char* kSkyMiddle = "_EquatorColor";
    static constexpr const char* kSkyBottom = "_GroundColor";
    static constexpr const char* kCloudsLight = "_CloudsLightColor";
    static constexpr const char* kCloudsShadow = "_CloudsShadowColor";
    std::shared_ptr<Material> material = std::make_shared<Material>("Sky");
};

template <class T>
void RenderList<T>::Leave(T* item, int& slot) {
    if (slot < 0 || slot >= int(items_.size()) || items_[slot] != item) return;
    T* last = items_.back();
    items_[slot] = last;
    last->renderSlot_ = slot;
    items_.pop_back();
    slot = -1;
}

}  // namespace ww
