#pragma once
// A check button: each press switches its check mark and reports the new
// state through OnClickEvent. SetCheck sets the mark without reporting
// (showing a saved choice).
#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace ww {

class ButtonToogle : public Component {
public:
    Ref<GameObject> checkImage;
    std::function<void(bool)> OnClickEvent;

    void Start() override;
    void SetCheck(bool on) {
        if (checkImage) checkImage->SetActive(on);
    }
    bool isChecked() const { return checkImage && checkImage->activeSelf(); }
};

}  // namespace ww
