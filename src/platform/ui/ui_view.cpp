/*
 * Runs a small state machine over state_ and amount_, in which the object's own active flag has
 * the last word. Show and Hide first align the state with that flag, then either jump to the end
 * or leave Update to move amount_ frame by frame. Hiding ends in FinishHiding, which switches the
 * object off and calls OnHidden.
 */
#include "platform/ui/ui_view.h"

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

namespace ww {

void UIView::FollowObject() {
    if (!gameObject()->activeSelf()) {
        state_ = State::Hidden;
        amount_ = 0;
    } else if (state_ == State::Hidden) {
        state_ = State::Visible;
        amount_ = 1;
    }
}

void UIView::Show(bool animated) {
    FollowObject();
    gameObject()->SetActive(true);
    // Under an inactive parent no frame would advance the animation.
    if (!animated || animationSeconds <= 0 || !gameObject()->activeInHierarchy()) {
        state_ = State::Visible;
        amount_ = 1;
        return;
    }
    // amount_ is kept, so a panel caught at 0.4 while hiding grows back from 0.4.
    if (state_ != State::Visible) state_ = State::Showing;
}

void UIView::Hide(bool animated) {
    FollowObject();
    if (state_ == State::Hidden) {
        OnHidden();
        return;
    }
    if (!animated || animationSeconds <= 0 || !gameObject()->activeInHierarchy()) {
        FinishHiding();
        return;
    }
    state_ = State::Hiding;
}

bool UIView::isVisible() const {
    State s = state();
    return s == State::Visible || s == State::Showing;
}

bool UIView::isAnimating() const {
    State s = state();
    return s == State::Showing || s == State::Hiding;
}

UIView::State UIView::state() const {
    if (!gameObject()->activeSelf()) return State::Hidden;
    // A stored Hidden on an active object means it was switched on directly and FollowObject has
    // not run since.
    return state_ == State::Hidden ? State::Visible : state_;
}

float UIView::visibleAmount() const {
    if (!gameObject()->activeSelf()) return 0;
    return state_ == State::Hidden ? 1.0f : amount_;
}

void UIView::Update() {
    FollowObject();
    if (state_ != State::Showing && state_ != State::Hiding) return;
    // With 0.25 animation seconds, a frame of 0.05 seconds moves amount_ by 0.2.
    float step = Time::unscaledDeltaTime / animationSeconds;
    if (state_ == State::Showing) {
        amount_ += step;
        if (amount_ >= 1) {
            amount_ = 1;
            state_ = State::Visible;
        }
        return;
    }
    amount_ -= step;
    if (amount_ <= 0) FinishHiding();
}

void UIView::FinishHiding() {
    // The state is settled before OnHidden runs, so an override may call Show again.
    state_ = State::Hidden;
    amount_ = 0;
    gameObject()->SetActive(false);
    OnHidden();
}

}  // namespace ww
