/*
 * Checks the show and hide states of a UIView and their timing. The object stays active while a
 * hide animates and is switched off when it ends, whereas isVisible() answers for the direction
 * the view is heading. The tests step real time and compare visibleAmount, which runs between 0
 * and 1, with values worked out from the animation length.
 */
#include <gtest/gtest.h>

#include "platform/engine/time.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

class UIViewTest : public test::EngineTest {
protected:
    void SetUp() override {
        view = UI::Create<UIView>("waveView", UI::CreateCanvas("HUD"));
        // The timings in the tests below are computed from this quarter of a second, so a
        // different default stops the test here instead of failing in confusing places.
        ASSERT_FLOAT_EQ(view->animationSeconds, 0.25f);
    }
    bool objectActive() const { return view->gameObject()->activeSelf(); }
    UIView* view = nullptr;
};

TEST_F(UIViewTest, HidingAtOnceDeactivatesTheObjectImmediately) {
    view->Hide(false);
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(objectActive());
    view->Show(false);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(objectActive());
    EXPECT_EQ(view->state(), UIView::State::Visible);
    EXPECT_FLOAT_EQ(view->visibleAmount(), 1);
}

TEST_F(UIViewTest, AnimatedHideKeepsTheObjectActiveUntilTheAnimationEnds) {
    view->Hide(true);
    EXPECT_FALSE(view->isVisible());  // on its way out
    EXPECT_TRUE(view->isAnimating());
    StepSeconds(0.2f);
    EXPECT_TRUE(objectActive());
    // After 0.2 of 0.25 s the hide is 80 % done, leaving 0.2. The next step brings the total to
    // 0.3 s, past the end.
    EXPECT_NEAR(view->visibleAmount(), 0.2f, 0.02f);
    StepSeconds(0.1f);
    EXPECT_FALSE(objectActive());
    EXPECT_EQ(view->state(), UIView::State::Hidden);
}

TEST_F(UIViewTest, AnimatedShowActivatesAtOnceAndFinishesAfterItsDuration) {
    view->Hide(false);
    view->Show(true);
    EXPECT_TRUE(objectActive());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->state(), UIView::State::Showing);
    StepSeconds(0.1f);
    // 0.1 / 0.25 = 0.4, counted up from fully hidden.
    EXPECT_NEAR(view->visibleAmount(), 0.4f, 0.02f);
    StepSeconds(0.2f);
    EXPECT_EQ(view->state(), UIView::State::Visible);
    EXPECT_FLOAT_EQ(view->visibleAmount(), 1);
}

TEST_F(UIViewTest, AnimationsRunOnRealTimeEvenWhenTheGameIsStopped) {
    // With scaled time stopped, the hide can only finish if the view counts unscaled time.
    Time::timeScale = 0;
    view->Hide(true);
    StepSeconds(0.3f);
    EXPECT_FALSE(objectActive());
}

TEST_F(UIViewTest, ShowingDuringAHideTurnsBackFromWhereItWas) {
    view->Hide(true);
    StepSeconds(0.1f);  // 60 % in
    view->Show(true);
    EXPECT_EQ(view->state(), UIView::State::Showing);
    // From 0.6 the way back takes 0.4 * 0.25 = 0.1 s. Starting again from 0 would take 0.25 s, so
    // the view would not yet be Visible after the 0.2 s stepped here in total.
    StepSeconds(0.15f);  // back up to ~1
    EXPECT_TRUE(objectActive());
    StepSeconds(0.05f);
    EXPECT_EQ(view->state(), UIView::State::Visible);
}

TEST_F(UIViewTest, HidingTwiceDoesNotRestartTheAnimation) {
    // The battle controller hides the wave banner, animated, and again right after.
    view->Hide(true);
    StepSeconds(0.2f);
    view->Hide(true);
    // 0.3 s after the first call the hide is over. Had the second call restarted it, it would run
    // until 0.45 s and the object would still be active.
    StepSeconds(0.1f);
    EXPECT_FALSE(objectActive());
    view->Hide(true);  // already hidden: stays hidden
    EXPECT_FALSE(objectActive());
}

TEST_F(UIViewTest, AnObjectSwitchedDirectlyIsFollowedByTheView) {
    // This bypasses Hide, so the view has to take its state from the object and must not start an
    // animation when it is switched on again.
    view->gameObject()->SetActive(false);
    EXPECT_FALSE(view->isVisible());
    view->gameObject()->SetActive(true);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->isAnimating());
}

TEST_F(UIViewTest, UnderAnInactiveParentShowAndHideTakeEffectAtOnce) {
    view->transform().parent()->gameObject()->SetActive(false);
    view->Hide(true);
    // No step has run, so the hide was not animated although it was asked to be. activeSelf
    // ignores the parent, so the inactive canvas alone would not make this false.
    EXPECT_FALSE(objectActive());
    view->Show(true);
    EXPECT_EQ(view->state(), UIView::State::Visible);
}

}  // namespace
}  // namespace ww
