#pragma once
// The shop button's marks: both shown while some upgrade step is affordable.
// Re-checked whenever the wallet reports a balance change.
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace ww {

class Image;

class UpgradeMasterUI : public Component {
public:
    Ref<Image> notificationImage;
    Ref<Image> highlightImage;

    void UpdateUI();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Subscription<> checkPrices_;
};

}  // namespace ww
