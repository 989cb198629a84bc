#pragma once
// Confirmation and message pop-ups. A template name ("2 buttons simplier",
// "Special offer"...) says how many texts, pictures and buttons a pop-up has;
// PopupManager::GetPopup builds a hidden one, the caller fills and shows it:
//
//   Ref<Popup> popup = PopupManager::GetPopup("2 buttons simplier");
//   popup->SetText(0, title);  popup->SetButtonText(0, yes);
//   popup->SetButtonAction(0, [] { ... });  popup->Show();
//
// A fetched pop-up destroys its object once it has been hidden, so callers keep
// a Ref<Popup>, which reads empty afterwards.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/ui_view.h"
#include "platform/ui/widgets.h"

namespace ww {

class Popup : public UIView {
public:
    std::string templateName;
    bool destroyOnHide = true;

    int textCount() const { return int(texts_.size()); }
    int imageCount() const { return int(images_.size()); }
    int buttonCount() const { return int(buttons_.size()); }

    // Texts in order: the title first where the template has one.
    void SetText(int index, std::string text);
    void SetTexts(const std::vector<std::string>& texts);
    std::string text(int index) const;

    void SetButtonText(int index, std::string text);
    std::string buttonText(int index) const;
    // Replaces what the button does; AddButtonAction runs another callback after it.
    void SetButtonAction(int index, std::function<void()> action);
    void AddButtonAction(int index, std::function<void()> action);
    // The player taps button `index`; false when it cannot be operated now.
    bool ClickButton(int index);

    void SetImage(int index, std::string sprite, Color color = Color::white());
    // Copies the picture and colour of another image (an icon of the wallet).
    void SetImage(int index, const Image* source);

    Text* textLabel(int index) const;
    Image* image(int index) const;
    Button* button(int index) const;

protected:
    void OnHidden() override;

private:
    friend class PopupManager;
    bool CheckIndex(int index, int count, const char* what) const;

    std::vector<Ref<Text>> texts_;
    std::vector<Ref<Image>> images_;
    std::vector<Ref<Button>> buttons_;
};

struct PopupTemplate {
    int texts = 0;
    int images = 0;
    int buttons = 0;
    // Buttons hide the pop-up until an action is set (a plain message needs no code to close).
    bool buttonsCloseByDefault = false;
};

class PopupManager {
public:
    static constexpr int kSortingOrder = 100;  // over every HUD canvas

    // A new, hidden pop-up of template `name`, or null (with an error in the
    // log) when there is no such template.
    static Popup* GetPopup(const std::string& name);
    static bool HasTemplate(const std::string& name);
    // Adds or replaces a template.
    static void RegisterTemplate(const std::string& name, PopupTemplate shape);

private:
    static void BuildContent(Popup& popup, GameObject* panel, const PopupTemplate& shape);
};

}  // namespace ww
