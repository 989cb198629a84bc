/*
 * Turns a screen point into OnPointerDown calls on the object hit, and a slash-separated object
 * path into an operation on a widget. World taps go through the main camera and a physics raycast.
 * Widget activations go through FindByPath, which compares names from the object up to its root,
 * and then branch on the widget's concrete type. ObjectPath builds the same form of path that
 * FindByPath reads.
 */
#include "platform/input/pointer_events.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/widgets.h"

namespace ww {
namespace {

// Splits "a/b/c" into its names.
std::vector<std::string_view> Names(std::string_view path) {
    // The names are views into the path, so its text must outlive them.
    std::vector<std::string_view> names;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        // For "Menu/Play" this takes 4 characters from 0, then the rest from 5, as substr clamps
        // the huge count left by npos. An empty path gives one empty name, so the result is never
        // empty.
        names.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return names;
}

bool MatchesPath(const GameObject& object, const std::vector<std::string_view>& names) {
    const Transform* t = &object.transform();
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!t || t->gameObject()->name() != *it) return false;
        t = t->parent();
    }
    // "Levels/Play" does not match an object at "Menu/Levels/Play": both names fit, but Menu is
    // still left above them.
    return t == nullptr;  // the first name is a root's
}

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Parsing stops at the first character that does not fit, so "3x" yields 3 but is refused
    // because the end was not reached.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool RefuseArgument(std::string_view path, const std::string& argument, const char* wanted) {
    Log::Warning("widget '" + std::string(path) + "': '" + argument + "' is not " + wanted);
    return false;
}

}  // namespace

GameObject* PointerEvents::TapWorld(Vec2 screenPoint) {
    Camera* camera = Camera::main();
    if (!camera) return nullptr;
    Ray ray = camera->ScreenPointToRay(screenPoint);
    RaycastHit hit;
    // Only as far as the far plane: what is not drawn cannot be tapped.
    float along = glm::dot(ray.direction, camera->transform().forward());
    // A slanted ray travels further to cover the same depth: with 100 units between the planes and
    // a cosine of 0.5 the reach is 200. A ray not heading forward gets no reach.
    float reach =
        along > 0 ? std::max(camera->farClipPlane - camera->nearClipPlane, 0.f) / along : 0.f;
    if (!Physics::Raycast(ray.origin, ray.direction, hit, reach) || !hit.gameObject())
        return nullptr;
    GameObject* object = hit.gameObject();
    Ref<GameObject> target(object);
    // A handler may destroy the object or its other components: each is looked up again.
    std::vector<Ref<Component>> receivers;
    // The list is copied before any handler runs, so components added by a handler are not called
    // for this tap.
    for (const auto& c : object->components()) receivers.emplace_back(c.get());
    for (Ref<Component>& receiver : receivers)
        if (receiver) receiver->OnPointerDown();
    // Null if a handler destroyed the object, even though the tap did hit it.
    return target.get();
}

std::string PointerEvents::ObjectPath(const GameObject& object) {
    std::string path = object.name();
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject()->name() + '/' + path;
    return path;
}

GameObject* PointerEvents::FindByPath(std::string_view path) {
    if (!Engine::exists() || path.empty()) return nullptr;
    const auto names = Names(path);
    GameObject* inactive = nullptr;
    for (GameObject* object : Engine::current().allObjects()) {
        // The object's own name is compared first, which rejects most candidates without walking
        // up their parents.
        if (object->isBeingDestroyed() || object->name() != names.back() ||
            !MatchesPath(*object, names))
            continue;
        if (object->activeInHierarchy()) return object;
        // Only the first inactive match is kept, and the search goes on in case an active one
        // follows.
        if (!inactive) inactive = object;
    }
    return inactive;
}

bool PointerEvents::ActivateWidget(std::string_view path, const std::string& argument) {
    GameObject* object = FindByPath(path);
    Selectable* widget = object ? object->GetComponent<Selectable>() : nullptr;
    if (!widget) {
        Log::Warning("there is no widget at '" + std::string(path) + "' to operate");
        return false;
    }
    // The argument is ignored for buttons and toggles, and the widget's own answer is passed back
    // as the result.
    if (auto* button = dynamic_cast<Button*>(widget)) return button->Click();
    if (auto* toggle = dynamic_cast<Toggle*>(widget)) return toggle->Click();
    if (auto* field = dynamic_cast<InputField*>(widget)) return field->Submit(argument);
    if (auto* dropdown = dynamic_cast<Dropdown*>(widget)) {
        int index = 0;
        if (!ParseNumber(argument, index))
            return RefuseArgument(path, argument, "an option number");
        return dropdown->Choose(index);
    }
    if (auto* slider = dynamic_cast<Slider*>(widget)) {
        float value = 0;
        // from_chars accepts "inf" and "nan" as floats, so a successful parse alone is not enough
        // for a position.
        if (!ParseNumber(argument, value) || !std::isfinite(value))
            return RefuseArgument(path, argument, "a number");
        return slider->DragTo(value);
    }
    Log::Warning("the widget at '" + std::string(path) + "' cannot be operated this way");
    return false;
}

}  // namespace ww
