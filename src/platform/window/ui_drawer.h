#pragma once
// Draws the retained UI model with Dear ImGui: every active widget of every
// active canvas at its laid-out rectangle, canvases in sortingOrder, children
// over their parents, views faded and scaled by how far they are shown, and
// the current toast over everything. Buttons show their state (hovered under
// the pointer, pressed while the left button is held there, greyed when they
// cannot be operated) and their content sinks with a pressed face. It also
// records where the pointer can land (images and operable widgets) for
// PointerInput.
#include <optional>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/ui/layout.h"

struct ImDrawList;

namespace ww {

// Something drawn that catches the pointer, in drawing order (last is on top).
struct PointerTarget {
    Ref<GameObject> object;
    ScreenRect rect;
};

class UiDrawer {
public:
    // Draws every canvas; the widget under `pointer` (window points, top-left
    // origin) is drawn hovered.
    void Draw(Vec2 screenSize, std::optional<Vec2> pointer);
    const std::vector<PointerTarget>& targets() const { return targets_; }
    // The topmost target under `point`, or null.
    static const PointerTarget* TopmostAt(const std::vector<PointerTarget>& targets, Vec2 point);

private:
    // Where a view animation moves its subtree: screen point p goes to p * scale + offset.
    // What a subtree inherits: where a view animation moves it (screen point p
    // goes to p * scale + offset, a pressed button adds its sink), how faded it
    // is, and what it is drawn over.
    struct Placement {
        float scale = 1;
        Vec2 offset{0, 0};
        float alpha = 1;
        bool onParchment = false;
        bool disabled = false;
    };
    void DrawObject(GameObject& object, Placement placement, Vec2 screenSize);
    // Draws the object's widgets and updates `placement` for its children.
    void DrawWidgets(GameObject& object, const ScreenRect& rect, float fontScale,
                     Placement& placement);
    void DrawToast(Vec2 screenSize);

    ImDrawList* drawList_ = nullptr;
    std::vector<PointerTarget> targets_;
    Ref<GameObject> hovered_;  // last frame's topmost target, for the hover highlight
    bool pressing_ = false;    // the left mouse button is held
};

}  // namespace ww
