#pragma once
// The button that sells one kind of ground troop (a hero, scarecrows, spike
// traps). Pressing it, when the troop is not sold out and the player can pay,
// creates the troop's ghost 1000 units below the field, out of sight until
// the first valid touch moves it, and switches the battle into ground
// placement; the battle controller charges the price when the player places
// it.
//
// The price may rise with every purchase (base x factor^n, truncated once at
// the end), so that the field cannot be flooded with cheap troops. A troop
// with a limit can be bought limitCounter times per battle (never fewer than
// 3); the controller counts only purchases of rising troops, so a limited
// troop whose price does not rise never sells out.
#include <memory>

#include "economy/game_currency.h"
#include "economy/price.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace ww {

struct CharacterInfo;
class Image;
class PreSpwanedCharacter;
class PriceDisplay;
class Text;

class BuyGroundTroopButton : public Component {
public:
    static constexpr int kMinimumLimit = 3;
    static inline const Vec3 kGhostStart{0, -1000, 0};  // below the field, out of sight
    static inline const std::string kPlacementNode = "Build Place ground character";

    // Scene data.
    const CharacterInfo* character = nullptr;
    std::shared_ptr<PreSpwanedCharacter> preCharacter;  // the ghost this button reuses
    int limitCounter = kMinimumLimit;  // purchases per battle when the character hasLimit
    Ref<Text> labelName;
    Ref<PriceDisplay> priceDisplay;
    Ref<Image> image;
    Ref<GameObject> soldoutPanel;  // the cover over a sold-out button
    Ref<Text> limitText;           // "1 / 3"

    // State.
    int timesBrought = 0;  // purchases in this battle that raised the price
    Price currentPrice;    // the price after increases

    void Start() override;

    // The button: starts placing a ghost of the troop (see the file comment).
    void OnClick();
    // The name, picture and price of the character, and the limit text.
    void SetInfo();
    void UpdatgeLimitText();
    // After a purchase of a rising troop: base x factor^timesBrought.
    void UpdateProductPrice();
    // The risen price once a rising troop was bought, else the card's price.
    Price GetPrice() const;
    // Sold out once a limited troop was bought limitCounter times.
    void CheckLimit();
    void SetSoldOut(bool soldOut);
    bool IsSoldOut() const;
};

}  // namespace ww
