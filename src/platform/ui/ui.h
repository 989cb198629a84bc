#pragma once
// The retained UI model: widgets as components on scene objects, views, pop-up
// templates, the screen flow, toasts and anchor layout. Game code writes to it,
// tests read and click it headless, the window backend draws it.
//
// UI:: finds widgets by object name anywhere in the scene and builds widget
// objects for scene builders.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/layout.h"
#include "platform/ui/popup.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_flow.h"
#include "platform/ui/ui_toast.h"
#include "platform/ui/ui_view.h"
#include "platform/ui/widgets.h"

namespace ww::UI {

// Every component T on objects called `name`, active ones first, inactive ones
// after them; objects being destroyed are left out.
template <typename T>
std::vector<T*> FindAll(std::string_view name) {
    std::vector<T*> active, inactive;
    for (GameObject* object : Engine::current().allObjects()) {
        if (object->isBeingDestroyed() || object->name() != name) continue;
        auto& into = object->activeInHierarchy() ? active : inactive;
        for (T* c : object->GetComponents<T>()) into.push_back(c);
    }
    active.insert(active.end(), inactive.begin(), inactive.end());
    return active;
}

// The first T on an object called `name`, preferring active objects; or null.
template <typename T>
T* Find(std::string_view name) {
    auto all = FindAll<T>(name);
    return all.empty() ? nullptr : all.front();
}

// Clicks the button called `name` as the player would. Returns whether its
// listeners ran (false for a missing, inactive or non-interactable button).
bool Click(std::string_view name);

// The text of the label called `name` ("" when there is none).
std::string TextOf(std::string_view name);

// ---- building

// A root canvas covering the screen.
GameObject* CreateCanvas(std::string name, int sortingOrder = 0);
// An object under `parent` with a RectLayout (centred 100 x 100 until placed).
GameObject* CreateWidgetObject(std::string name, GameObject* parent);

// A widget object carrying T.
template <typename T>
T* Create(std::string name, GameObject* parent) {
    return CreateWidgetObject(std::move(name), parent)->AddComponent<T>();
}

// The same, placed: `size` reference pixels large at `position` from
// `anchor` of its parent (RectLayout::Place).
template <typename T>
T* CreatePlaced(std::string name, GameObject* parent, Vec2 anchor, Vec2 size,
                Vec2 position = {0, 0}) {
    T* widget = Create<T>(std::move(name), parent);
    widget->template GetComponent<RectLayout>()->Place(anchor, size, position);
    return widget;
}
// A button with a background image and a child "Text" label filling it.
Button* CreateButton(std::string name, GameObject* parent, std::string label,
                     std::string sprite = "button");

}  // namespace ww::UI
