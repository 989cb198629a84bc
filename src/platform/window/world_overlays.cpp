#include "platform/window/world_overlays.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/render/render.h"

namespace ww {
namespace {

constexpr Color kBarBacking{0.08f, 0.08f, 0.08f, 1};
constexpr float kBarBorder = 0.04f;  // world units of backing around the fill
// The reload bar's height only says shown (1) or hidden (0); no bar is drawn
// taller than this many world units.
constexpr float kMaxBarHeight = 0.22f;
constexpr float kLongestStep = 0.1f;  // a stalled frame does not fling the particles
constexpr int kForgetEveryFrames = 300;
// A text's height in world units per unit of characterSize, and the pixel
// sizes it is kept between so far labels stay legible and near ones modest.
constexpr float kTextUnitsPerCharacterSize = 0.8f;
constexpr float kSmallestTextPoints = 11;
constexpr float kLargestTextPoints = 56;

std::uint64_t KeyOf(const Object& object) {
    ObjectId id = object.id();
    return (std::uint64_t(id.slot) << 32) | id.generation;
}

ObjectId IdOf(std::uint64_t key) {
    return {std::uint32_t(key >> 32), std::uint32_t(key & 0xFFFFFFFFu)};
}

void AddQuad(std::vector<ColoredVertex>& into, const Quad& q, const Color& color) {
    Vec4 c{color.r, color.g, color.b, color.a};
    for (int i : {0, 1, 2, 0, 2, 3}) into.push_back({q[std::size_t(i)], c});
}

std::vector<ColoredVertex>& ListFor(DrawBatch& batch, const Color& color) {
    return color.a < 0.999f ? batch.seeThrough : batch.solid;
}

// A particle as a camera-facing hexagon: round enough for a puff.
void AddDisc(std::vector<ColoredVertex>& into, const ParticleSprite& sprite, const ViewAxes& view) {
    constexpr float kCos30 = 0.8660254f;
    float r = sprite.size * 0.5f;
    Vec3 a = view.right * (r * kCos30), b = view.up * (r * 0.5f), up = view.up * r;
    const Vec3& p = sprite.position;
    Vec3 ring[6] = {p + up, p + a + b, p + a - b, p - up, p - a - b, p - a + b};
    Vec4 c{sprite.color.r, sprite.color.g, sprite.color.b, sprite.color.a};
    for (int i : {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}) into.push_back({ring[i], c});
}

Color EffectTint(const GameObject& object) {
    if (const auto* renderer = object.GetComponent<MeshRenderer>(); renderer && renderer->material)
        for (const char* property : {"_BaseColor", "_Color"})
            if (renderer->material->HasColor(property)) {
                Color c = renderer->material->GetColor(property);
                return {c.r, c.g, c.b, 1};
            }
    return Color::white();
}

ImU32 ToImGui(const Color& c) {
    auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

}  // namespace

void WorldOverlays::AppendTo(DrawBatch& batch, const SceneCamera& camera) {
    ++frame_;
    ViewAxes view = ViewAxes::FromRotation(camera.rotation);
    for (SpriteRenderer* sprite : RenderList<SpriteRenderer>::all())
        AppendSprite(batch, *sprite, view);
    float dt = std::clamp(Time::deltaTime, 0.0f, kLongestStep);
    for (ParticleSystem* system : RenderList<ParticleSystem>::all())
        AppendEffect(batch, *system, view, dt);
    if (frame_ % kForgetEveryFrames == 0) Forget();
}

void WorldOverlays::AppendSprite(DrawBatch& batch, SpriteRenderer& sprite, const ViewAxes& view) {
    Vec3 scale = glm::abs(sprite.transform().lossyScale());
    Vec2 size{sprite.size.x * scale.x, sprite.size.y * scale.y};
    Vec3 at = sprite.transform().position();
    // Markers carry 3D arrow models of their own (the model library's
    // "build_marker" and "upgrade_marker"): a flat arrow over them would
    // draw the sign twice.
    if (sprite.sprite.find("marker") != std::string::npos) return;
    float full = bars_[KeyOf(sprite)].width.Observe(size.x);
    if (!(size.y > 0) || !(full > 0)) return;  // an empty reload bar reads 0 x 0
    float height = std::min(size.y, kMaxBarHeight);
    BarQuads bar = Bar(at, full, size.x, height, kBarBorder, view);
    AddQuad(batch.solid, bar.backing, kBarBacking);
    if (bar.hasFill) AddQuad(ListFor(batch, sprite.color), bar.fill, sprite.color);
}

void WorldOverlays::AppendEffect(DrawBatch& batch, ParticleSystem& system, const ViewAxes& view,
                                 float dt) {
    Effect& effect = effects_[KeyOf(system)];
    bool playing = system.isPlaying();
    // Listed again after a gap (a pooled effect taken out again) or played
    // after a stop: the effect starts over.
    bool restarted = effect.seenFrame != frame_ - 1 || (playing && !effect.wasPlaying);
    effect.seenFrame = frame_;
    effect.wasPlaying = playing;
    GameObject& object = *system.gameObject();
    if (restarted && playing) {
        ObjectId id = system.id();
        std::uint32_t seed = id.slot * 2654435761u ^ id.generation * 40503u ^ ++effect.starts;
        effect.simulation.Start(LookForEffect(object.name(), system.loop), system.loop,
                                system.duration, seed, EffectTint(object));
    } else if (restarted) {
        effect.simulation.Start(ParticleLook::Puff, false, 0, 1);  // stopped: nothing to show
    }
    float scale = std::max(std::abs(system.transform().lossyScale().x), 0.01f);
    effect.simulation.Step(dt, system.transform().position(), scale, playing);
    for (const Particle& particle : effect.simulation.particles())
        AddDisc(batch.seeThrough, effect.simulation.SpriteOf(particle), view);
}

void WorldOverlays::Forget() {
    std::erase_if(bars_,
                  [](const auto& entry) { return !ObjectRegistry::Resolve(IdOf(entry.first)); });
    std::erase_if(effects_, [this](const auto& entry) {
        return entry.second.seenFrame < frame_ - 1 && !ObjectRegistry::Resolve(IdOf(entry.first));
    });
}

void WorldOverlays::DrawTexts(Vec2 windowSize) const {
    const Camera* camera = Camera::main();
    if (!camera || RenderList<TextMesh>::all().empty()) return;
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    ImFont* font = ImGui::GetFont();
    Vec2 screenSize{float(std::max(Screen::width, 1)), float(std::max(Screen::height, 1))};
    float pointsPerPixel = windowSize.y / screenSize.y;
    const Transform& eye = camera->transform();
    for (const TextMesh* text : RenderList<TextMesh>::all()) {
        Vec3 at = text->transform().position();
        Vec2 screenPoint;
        if (text->text.empty() || !camera->WorldToScreenPoint(at, screenPoint)) continue;
        float depth = glm::dot(at - eye.position(), eye.forward());
        if (depth > camera->farClipPlane) continue;
        float points =
            pointsPerPixel * ProjectedHeight(text->characterSize * kTextUnitsPerCharacterSize,
                                             depth, camera->fieldOfView, screenSize.y);
        points = std::clamp(points, kSmallestTextPoints, kLargestTextPoints);
        Vec2 center = ScreenToWindowPoint(screenPoint, screenSize, windowSize);
        const char* begin = text->text.c_str();
        const char* end = begin + text->text.size();
        ImVec2 extent = font->CalcTextSizeA(points, 1e9f, 0, begin, end);
        ImVec2 corner{center.x - extent.x * 0.5f, center.y - extent.y * 0.5f};
        // A dark outline keeps the label readable over sky, grass and stone.
        float o = std::max(1.0f, points / 14);
        ImU32 outline =
            IM_COL32(0, 0, 0, int(std::lround(220 * std::clamp(text->color.a, 0.f, 1.f))));
        for (ImVec2 d : {ImVec2{-o, 0}, ImVec2{o, 0}, ImVec2{0, -o}, ImVec2{0, o}, ImVec2{-o, -o},
                         ImVec2{o, -o}, ImVec2{-o, o}, ImVec2{o, o}})
            list->AddText(font, points, {corner.x + d.x, corner.y + d.y}, outline, begin, end);
        list->AddText(font, points, corner, ToImGui(text->color), begin, end);
    }
}

}  // namespace ww
