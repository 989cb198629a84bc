#pragma once
// A panel shown and hidden either at once or with a short animation. The
// animation runs on real time (a paused or slowed battle still animates its
// panels) and is advanced once per frame. The view's object is active while
// the view is visible or animating, and inactive once it is hidden.
#include "platform/engine/component.h"

namespace ww {

class UIView : public Component {
public:
    enum class State { Hidden, Showing, Visible, Hiding };

    static constexpr float kDefaultAnimationSeconds = 0.25f;
    float animationSeconds = kDefaultAnimationSeconds;  // real seconds; 0 is at once

    void Show(bool animated = true);
    void Hide(bool animated = true);

    // Shown or on its way in. A view whose object was deactivated directly
    // counts as hidden.
    bool isVisible() const;
    bool isAnimating() const;
    State state() const;
    // How far in the view is, 0 (hidden) to 1 (fully shown): the backend's
    // fade and scale.
    float visibleAmount() const;

    void Update() override;

protected:
    // Runs when a Hide has finished (at once for a view already hidden).
    virtual void OnHidden() {}

private:
    // The object may have been switched on or off directly: the view follows it.
    void FollowObject();
    void FinishHiding();

    State state_ = State::Visible;
    float amount_ = 1;
};

}  // namespace ww
