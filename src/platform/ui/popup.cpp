/*
 * Builds pop-ups from a table of named shapes and lets callers fill them by index. A shape's
 * counts decide how many labels, pictures and buttons are created under a centred panel; the
 * pop-up keeps a Ref to each in creation order, and that order is the index callers use. Setters
 * log an index out of range and change nothing, while getters return null or empty text in
 * silence. Hiding a finished pop-up destroys its whole object, so it is filled and shown once and
 * then fetched anew.
 */
#include "platform/ui/popup.h"

#include <map>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/ui/layout.h"

namespace ww {

// ---------------------------------------------------------------- Popup

bool Popup::CheckIndex(int index, int count, const char* what) const {
    if (index >= 0 && index < count) return true;
    Log::Error("Popup \"" + templateName + "\" has no " + what + " " + std::to_string(index));
    return false;
}

void Popup::SetText(int index, std::string text) {
    if (!CheckIndex(index, textCount(), "text")) return;
    if (Text* label = texts_[index].get()) label->text = std::move(text);
}

void Popup::SetTexts(const std::vector<std::string>& texts) {
    // Labels beyond the given texts keep what they had, and each surplus text logs an error: three
    // texts on a two-text pop-up set 0 and 1 and report index 2.
    for (int i = 0; i < int(texts.size()); ++i) SetText(i, texts[i]);
}

std::string Popup::text(int index) const {
    Text* label = textLabel(index);
    return label ? label->text : std::string();
}

void Popup::SetButtonText(int index, std::string text) {
    if (!CheckIndex(index, buttonCount(), "button")) return;
    if (Button* b = buttons_[index].get())
        if (Text* label = b->label()) label->text = std::move(text);
}

std::string Popup::buttonText(int index) const {
    Button* b = button(index);
    Text* label = b ? b->label() : nullptr;
    return label ? label->text : std::string();
}

void Popup::SetButtonAction(int index, std::function<void()> action) {
    if (!CheckIndex(index, buttonCount(), "button")) return;
    if (Button* b = buttons_[index].get()) {
        // This also drops the closing listener that BuildContent may have added, so a new action
        // has to hide the pop-up itself if the tap should close it. An empty action leaves the
        // button with no listeners.
        b->onClick.RemoveAllListeners();
        if (action) b->onClick.AddListener(std::move(action));
    }
}

void Popup::AddButtonAction(int index, std::function<void()> action) {
    if (!CheckIndex(index, buttonCount(), "button")) return;
    // Existing listeners stay, so on a button that closes by default the pop-up still hides and
    // the added callback runs as well.
    if (Button* b = buttons_[index].get(); b && action) b->onClick.AddListener(std::move(action));
}

bool Popup::ClickButton(int index) {
    Button* b = button(index);
    return b && b->Click();
}

void Popup::SetImage(int index, std::string sprite, Color color) {
    if (!CheckIndex(index, imageCount(), "image")) return;
    if (Image* picture = images_[index].get()) {
        picture->sprite = std::move(sprite);
        picture->color = color;
    }
}

void Popup::SetImage(int index, const Image* source) {
    if (!source) {
        // No source clears the picture to transparent, the same state as one that was never set.
        SetImage(index, std::string(), Color::clear());
        return;
    }
    SetImage(index, source->sprite, source->color);
}

Text* Popup::textLabel(int index) const {
    return index >= 0 && index < textCount() ? texts_[index].get() : nullptr;
}
Image* Popup::image(int index) const {
    return index >= 0 && index < imageCount() ? images_[index].get() : nullptr;
}
Button* Popup::button(int index) const {
    return index >= 0 && index < buttonCount() ? buttons_[index].get() : nullptr;
}

void Popup::OnHidden() {
    if (destroyOnHide) Destroy(gameObject());
}

// ---------------------------------------------------------------- PopupManager

namespace {

std::map<std::string, PopupTemplate>& Templates() {
    // Built on first use, so a template can be registered even while other static objects are
    // being initialised.
    static std::map<std::string, PopupTemplate> templates = {
        {"2 buttons", {.texts = 2, .images = 1, .buttons = 2}},
        {"2 buttons simplier", {.texts = 2, .images = 0, .buttons = 2}},
        {"3 buttons", {.texts = 2, .images = 1, .buttons = 3}},
        {"Special offer", {.texts = 6, .images = 3, .buttons = 2}},
        {"Simple menssage", {.texts = 1, .images = 0, .buttons = 1, .buttonsCloseByDefault = true}},
        {"ShowUnlocked", {.texts = 1, .images = 1, .buttons = 1}},
    };
    return templates;
}

// The panel is split in bands from top to bottom: texts, pictures, buttons.
struct Band {
    float top, bottom;
};

GameObject* CreateLaidOut(const std::string& name, GameObject* parent, RectLayout** layout) {
    GameObject* object = GameObject::Create(name, &parent->transform());
    *layout = object->AddComponent<RectLayout>();
    return object;
}

// Item `index` of `count` in a band, side by side (or stacked when `stacked`).
void PlaceInBand(RectLayout& layout, Band band, int index, int count, bool stacked) {
    constexpr float kGap = 12;  // reference pixels between neighbours
    // Neighbouring cells share an edge, since one item's last is the next one's first. For two
    // stacked items in a band from 0.04 to 0.74, item 1 takes 0.39 to 0.74. Callers loop below
    // count, so it is never zero here.
    float first = float(index) / float(count);
    float last = float(index + 1) / float(count);
    if (stacked)
        layout.SetAnchors({0, band.top + (band.bottom - band.top) * first},
                          {1, band.top + (band.bottom - band.top) * last});
    else
        layout.SetAnchors({first, band.top}, {last, band.bottom});
    // The insets apply inside each cell: the first of two buttons on a panel 1100 wide has a cell
    // from 0 to 550 and covers 12 to 538.
    layout.offsetMin = {kGap, kGap * 0.5f};
    layout.offsetMax = {-kGap, -kGap * 0.5f};
}

}  // namespace

void PopupManager::BuildContent(Popup& popup, GameObject* panel, const PopupTemplate& shape) {
    // Bands are fractions of the panel's height. Without pictures the texts take over the picture
    // band and run down to 0.74 instead of 0.46.
    Band texts{0.04f, shape.images > 0 ? 0.46f : 0.74f};
    Band images{0.46f, 0.74f};
    Band buttons{0.76f, 0.96f};
    RectLayout* layout = nullptr;
    for (int i = 0; i < shape.texts; ++i) {
        GameObject* object = CreateLaidOut("Text " + std::to_string(i), panel, &layout);
        PlaceInBand(*layout, texts, i, shape.texts, true);
        Text* label = object->AddComponent<Text>();
        // A lone text is the message itself and keeps the default font size.
        if (i == 0 && shape.texts > 1) label->fontSize = 44;  // the title
        popup.texts_.push_back(label);
    }
    for (int i = 0; i < shape.images; ++i) {
        GameObject* object = CreateLaidOut("Image " + std::to_string(i), panel, &layout);
        PlaceInBand(*layout, images, i, shape.images, false);
        // A picture the caller does not set shows nothing (not a white box).
        Image* picture = object->AddComponent<Image>();
        picture->color = Color::clear();
        popup.images_.push_back(picture);
    }
    for (int i = 0; i < shape.buttons; ++i) {
        GameObject* object = CreateLaidOut("Button " + std::to_string(i), panel, &layout);
        PlaceInBand(*layout, buttons, i, shape.buttons, false);
        object->AddComponent<Image>()->sprite = "button";
        Button* button = object->AddComponent<Button>();
        // From here layout points at the label, not the button, so the button had to be placed in
        // its band before this call.
        CreateLaidOut("Text", object, &layout);
        layout->Stretch();
        layout->gameObject()->AddComponent<Text>();
        if (shape.buttonsCloseByDefault) {
            // The listener holds a Ref instead of the raw pointer, so it does nothing if the
            // pop-up is already gone when it runs.
            Ref<Popup> owner(&popup);
            button->onClick.AddListener([owner] {
                if (owner) owner->Hide();
            });
        }
        popup.buttons_.push_back(button);
    }
}

Popup* PopupManager::GetPopup(const std::string& name) {
    auto it = Templates().find(name);
    if (it == Templates().end()) {
        Log::Error("PopupManager: there is no popup template named \"" + name + "\"");
        return nullptr;
    }
    GameObject* root = GameObject::Create(name);
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    Popup* popup = root->AddComponent<Popup>();
    popup->templateName = name;
    // OnHidden destroys the object while this flag is set, so it stays off for the initial Hide
    // and the building, and goes on again just before the pop-up is handed out.
    popup->destroyOnHide = false;
    popup->Hide(false);  // built hidden: the caller fills it first

    RectLayout* layout = nullptr;
    GameObject* panel = CreateLaidOut("Panel", root, &layout);
    // In reference pixels; it fits the 1280 x 720 that Canvas keeps available when the player's UI
    // scale enlarges the interface.
    layout->Place({0.5f, 0.5f}, {1100, 680});
    panel->AddComponent<Image>()->sprite = "popup_panel";
    BuildContent(*popup, panel, it->second);

    popup->destroyOnHide = true;
    return popup;
}

bool PopupManager::HasTemplate(const std::string& name) {
    return Templates().count(name) > 0;
}

void PopupManager::RegisterTemplate(const std::string& name, PopupTemplate shape) {
    // The shape is read only while a pop-up is being built, so replacing a template leaves
    // existing pop-ups as they are.
    Templates()[name] = shape;
}

}  // namespace ww
