#pragma once
// One card of the troop choice menu: the troop's name, picture, purchase
// price, first-level damage, reload seconds and, for troops with area
// damage, the blast radius (the radius line is hidden for the others).
// Choosing it highlights it and puts a grey preview of the troop on the
// selected build location; choosing another card, or the menu being shown
// again, clears the highlight.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace ww {

class Image;
class PriceDisplay;
class Text;
struct CharacterInfo;

class BuyUIChooseArcherButton : public Component {
public:
    static inline BuyUIChooseArcherButton* selected = nullptr;  // the card chosen last

    // Scene data.
    const CharacterInfo* character = nullptr;
    Ref<Text> nameText;
    Ref<PriceDisplay> priceDisplay;
    Ref<Image> heroIcon;
    Ref<Image> heroSprite;
    Ref<Text> attackPointsText;
    Ref<Text> cooldownText;
    Ref<Text> damageRadiousText;    // its parent is hidden for troops without area damage
    Ref<Image> selectedImage;       // the highlight frame
    Ref<Component> selectedEffect;  // the highlight animation, enabled while selected

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    // The card's button.
    void OnClick();
    // Fills the card from its character's template (its level 0).
    void SetInfo();
    void DiselectLocal();
    static void Diselect() { selected = nullptr; }

private:
    Subscription<> highlightSubscription_;
};

}  // namespace ww
