/*
 * Finds widgets by name to click or read them, and assembles canvases, widget objects and buttons
 * from components. Lookups go through FindAll, so active objects win over inactive ones of the
 * same name.
 */
#include "platform/ui/ui.h"

namespace ww::UI {

bool Click(std::string_view name) {
    // With several buttons of that name, the first one the player could use.
    for (Button* button : FindAll<Button>(name))
        if (button->IsInteractable()) return button->Click();
    return false;
}

std::string TextOf(std::string_view name) {
    Text* label = Find<Text>(name);
    return label ? label->text : std::string();
}

GameObject* CreateCanvas(std::string name, int sortingOrder) {
    GameObject* object = GameObject::Create(std::move(name));
    object->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return object;
}

GameObject* CreateWidgetObject(std::string name, GameObject* parent) {
    GameObject* object =
        GameObject::Create(std::move(name), parent ? &parent->transform() : nullptr);
    object->AddComponent<RectLayout>();
    return object;
}

Button* CreateButton(std::string name, GameObject* parent, std::string label, std::string sprite) {
    GameObject* object = CreateWidgetObject(std::move(name), parent);
    object->AddComponent<Image>()->sprite = std::move(sprite);
    Button* button = object->AddComponent<Button>();
    Text* text = Create<Text>("Text", object);
    // The layout is there because Create goes through CreateWidgetObject, which adds one to every
    // object.
    text->gameObject()->GetComponent<RectLayout>()->Stretch();
    text->text = std::move(label);
    return button;
}

}  // namespace ww::UI
