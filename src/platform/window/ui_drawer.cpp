/*
 * Paints the UI tree once per Draw call, parents before their children, and collects the pointer
 * targets in that same order, so the last match is the one on top. Each object receives its own
 * copy of Placement; a view or widget amends that copy and its children inherit the result, while
 * siblings stay unaffected. Hover needs the finished target list, so it is worked out after
 * painting and shows on the next call.
 */
#include "platform/window/ui_drawer.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/ui/ui.h"
#include "platform/window/widget_painter.h"

namespace ww {
namespace {

constexpr float kSmallestViewScale = 0.85f;  // a view grows from this size as it shows

// Root canvases, lowest sortingOrder first; equal orders keep creation order.
std::vector<Canvas*> RootCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) {
        // A canvas inside another one is not a root: the walk down from its ancestor reaches it,
        // and listing it here would draw it twice.
        const Transform* parent = canvas->transform().parent();
        if (!canvas->enabled() || (parent && parent->gameObject()->GetComponentInParent<Canvas>()))
            continue;
        roots.push_back(canvas);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return roots;
}

ScreenRect Map(const ScreenRect& r, float scale, Vec2 offset) {
    return {r.min * scale + offset, r.max * scale + offset};
}

}  // namespace

// Searches from the back because later targets were drawn over earlier ones. Entries whose object
// reference is empty are skipped. The result points into `targets`, so it lasts only until that
// vector changes.
const PointerTarget* UiDrawer::TopmostAt(const std::vector<PointerTarget>& targets, Vec2 point) {
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (it->object && it->rect.Contains(point)) return &*it;
    return nullptr;
}

void UiDrawer::Draw(Vec2 screenSize, std::optional<Vec2> pointer) {
    // ImGui's background list lies behind its windows, while the toast uses the foreground list,
    // in front of them.
    drawList_ = ImGui::GetBackgroundDrawList();
    targets_.clear();
    // SDL's own record of the button, which follows its events with or without focus.
    pressing_ = pointer && (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
    for (Canvas* canvas : RootCanvases()) DrawObject(*canvas->gameObject(), {}, screenSize);
    DrawToast(screenSize);
    // Without a pointer nothing is hovered, and the previous highlight is dropped.
    const PointerTarget* top = pointer ? TopmostAt(targets_, *pointer) : nullptr;
    hovered_ = top ? top->object : Ref<GameObject>();
}

void UiDrawer::DrawObject(GameObject& object, Placement placement, Vec2 screenSize) {
    // Returning here leaves out the whole subtree, not just this object.
    if (!object.activeInHierarchy() || object.isBeingDestroyed()) return;
    ScreenPlacement laid = ComputeScreenPlacement(object, screenSize);
    if (const UIView* view = object.GetComponent<UIView>(); view && view->enabled()) {
        // Shown views sit still; animating ones fade and grow about their pivot.
        float amount = std::clamp(view->visibleAmount(), 0.f, 1.f);
        // Runs from 0.85 when hidden to 1 when fully shown; half shown gives 0.925.
        float s = kSmallestViewScale + (1 - kSmallestViewScale) * amount;
        Vec2 pivotPoint = laid.rect.min + laid.rect.size() * Vec2{0.5f, 0.5f};
        if (const auto* layout = object.GetComponent<RectLayout>())
            pivotPoint = laid.rect.min + laid.rect.size() * layout->pivot;
        // Compose the view's scaling after the enclosing one.
        placement.offset += placement.scale * pivotPoint * (1 - s);
        // Must follow the offset, which needs the enclosing scale. With scale 1, s 0.85 and the
        // pivot at 100, the offset grows by 15, and 100 * 0.85 + 15 leaves the pivot at 100.
        placement.scale *= s;
        placement.alpha *= amount;
    }
    // Alpha can only shrink on the way down, so below this limit the descendants paint nothing and
    // catch no pointer either.
    if (placement.alpha > 0.003f)
        DrawWidgets(object, Map(laid.rect, placement.scale, placement.offset),
                    laid.scale * placement.scale, placement);
    for (Transform* child : object.transform().children())
        DrawObject(*child->gameObject(), placement, screenSize);
}

void UiDrawer::DrawWidgets(GameObject& object, const ScreenRect& rect, float fontScale,
                           Placement& placement) {
    // Copies the inherited state, so a face is painted for what lies beneath it; the text further
    // down gets the updated flags.
    Paint p{drawList_, rect, fontScale, placement.alpha, placement.onParchment, placement.disabled};
    const Image* image = object.GetComponent<Image>();
    if (image && !image->enabled()) image = nullptr;
    const Selectable* widget = object.GetComponent<Selectable>();
    if (widget && !widget->enabled()) widget = nullptr;
    const bool hovered = hovered_ == &object;
    float sink = 0;  // how far a pressed face moved its content down
    if (auto* button = dynamic_cast<const Button*>(widget)) {
        // Disabled is tested first, so a button that cannot be operated shows neither hover nor
        // press.
        theme::ButtonState state = !button->IsInteractable() ? theme::ButtonState::Disabled
                                   : hovered && pressing_    ? theme::ButtonState::Pressed
                                   : hovered                 ? theme::ButtonState::Hovered
                                                             : theme::ButtonState::Normal;
        sink = PaintButtonFace(p, image, state);
        // The offset applies after scaling, so children move by exactly the distance the face
        // reported.
        placement.offset.y += sink;
        placement.disabled = placement.disabled || state == theme::ButtonState::Disabled;
        placement.onParchment = false;
    } else if (image) {
        PaintImage(p, *image);
        PictureKind kind = KindOf(*image);
        // Kinds not named here leave the inherited flag as it is.
        if (kind == PictureKind::Panel) placement.onParchment = true;
        if (kind == PictureKind::CardFace || kind == PictureKind::ButtonFace ||
            kind == PictureKind::Tile)
            placement.onParchment = false;
    }
    if (widget && !dynamic_cast<const Button*>(widget)) {
        if (auto* toggle = dynamic_cast<const Toggle*>(widget)) PaintToggle(p, *toggle);
        if (auto* slider = dynamic_cast<const Slider*>(widget)) PaintSlider(p, *slider);
        if (auto* field = dynamic_cast<const InputField*>(widget)) PaintInputField(p, *field);
        if (auto* dropdown = dynamic_cast<const Dropdown*>(widget)) PaintDropdown(p, *dropdown);
        PaintSelectableState(p, *widget, hovered);
    }
    const Text* text = object.GetComponent<Text>();
    if (text && text->enabled()) {
        p.onParchment = placement.onParchment;
        p.disabled = placement.disabled;
        // `rect` was mapped before the press was known, so the button's own label adds the sink
        // here; children get it through the placement.
        p.rect = Map(rect, 1, {0, sink});
        PaintText(p, *text);
    }
    // Records the rectangle without the sink, so the area that reacts stays put during a press.
    // Disabled buttons are recorded too and cover what is below them.
    if (image || widget) targets_.push_back({Ref<GameObject>(&object), rect});
}

void UiDrawer::DrawToast(Vec2 screenSize) {
    if (const ToastMessage* toast = UIToast::current())
        PaintToast(ImGui::GetForegroundDrawList(), screenSize, toast->text.c_str());
}

}  // namespace ww
