#pragma once
// The retained render model: what each object looks like, as components that
// game code writes and the window backend draws. Headless, nothing is drawn,
// but every field is there for tests to read.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace ww {

// Triangles in the owner's local space.
struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  // three indices per triangle
    std::string name;

    void Clear() {
        vertices.clear();
        triangles.clear();
    }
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

class MeshRenderer : public Renderer {};

// A flat picture in the world (life bars): `size` is its width and height.
class SpriteRenderer : public Renderer {
public:
    std::string sprite;
    Color color = Color::white();
    Vec2 size{1, 1};
};

// Text drawn in the world (price labels over the battlefield).
class TextMesh : public Component {
public:
    std::string text;
    Color color = Color::white();
    float characterSize = 1;
};

// A burst or a looping effect. The backend animates it; the game only starts
// and stops it.
class ParticleSystem : public Component {
public:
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
public:
    Color color = Color::white();
    float intensity = 1;
};

}  // namespace ww
