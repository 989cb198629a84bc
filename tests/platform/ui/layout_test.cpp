/*
 * Checks how anchors, offsets and pivots turn into screen rectangles under a canvas that scales
 * with the resolution. The fixture builds a small HUD, and the tests pass screen sizes directly to
 * the computing functions, so no window of that size is needed. Expected values are worked out by
 * hand from the 1920 x 1080 reference.
 */
#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

// Scaling by factors such as 2/3 is not exact in floats, hence a tolerance of a hundredth of a
// pixel.
void ExpectRect(const ScreenRect& actual, ScreenRect expected) {
    EXPECT_NEAR(actual.min.x, expected.min.x, 0.01f);
    EXPECT_NEAR(actual.min.y, expected.min.y, 0.01f);
    EXPECT_NEAR(actual.max.x, expected.max.x, 0.01f);
    EXPECT_NEAR(actual.max.y, expected.max.y, 0.01f);
}

class LayoutTest : public test::EngineTest {
protected:
    void SetUp() override {
        canvas = UI::CreateCanvas("HUD");  // reference 1920 x 1080, scaled by height
        // The pause button: 200 x 100, 20 px in from the top-right corner.
        pause = UI::CreateWidgetObject("PauseButton", canvas);
        // Y grows downwards, so anchor {1, 0} is the top right. The same corner of the button is
        // its pivot: at 1920 wide the right edge is 1920 - 20 = 1900 and the left 1900 - 200 =
        // 1700.
        pause->GetComponent<RectLayout>()->Place({1, 0}, {200, 100}, {-20, 20});
        // Its icon fills it but for 10 px, through a container without layout.
        GameObject* holder = GameObject::Create("Holder", &pause->transform());
        icon = UI::CreateWidgetObject("Icon", holder);
        // The inset is measured from the button, the nearest ancestor with a layout: 1700..1900
        // becomes 1710..1890.
        icon->GetComponent<RectLayout>()->Stretch(10);
        // The bottom panel: the middle half of the lower half, by anchors only.
        panel = UI::CreateWidgetObject("BuildPanel", canvas);
        auto* layout = panel->GetComponent<RectLayout>();
        layout->SetAnchors({0.25f, 0.5f}, {0.75f, 1});
        // With zero offsets the edges sit on the anchors: 0.25 * 1920 = 480 and 0.75 * 1920 =
        // 1440.
        layout->offsetMin = layout->offsetMax = {0, 0};
    }
    GameObject* canvas = nullptr;
    GameObject* pause = nullptr;
    GameObject* icon = nullptr;
    GameObject* panel = nullptr;
};

TEST_F(LayoutTest, RectanglesFollowTheScreenAtEveryResolution) {
    struct Case {
        Vec2 screen;
        ScreenRect pause, icon, panel;
    };
    const float k = 720.0f / 1080.0f;  // 1280 x 720 scales reference pixels by 2/3
    // In the second row the button still hangs from the real right edge, so its left side is 1280
    // less 220 scaled pixels (200 width plus 20 margin), about 1133.3. The panel has no pixel
    // sizes and just takes fractions: 0.25 * 1280 = 320.
    const Case cases[] = {
        {{1920, 1080},
         {{1700, 20}, {1900, 120}},
         {{1710, 30}, {1890, 110}},
         {{480, 540}, {1440, 1080}}},
        {{1280, 720},
         {{1280 - 220 * k, 20 * k}, {1280 - 20 * k, 120 * k}},
         {{1280 - 210 * k, 30 * k}, {1280 - 30 * k, 110 * k}},
         {{320, 360}, {960, 720}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y);
        ExpectRect(ComputeScreenRect(*pause, c.screen), c.pause);
        ExpectRect(ComputeScreenRect(*icon, c.screen), c.icon);
        ExpectRect(ComputeScreenRect(*panel, c.screen), c.panel);
    }
}

TEST_F(LayoutTest, TheCanvasScaleBlendsWidthAndHeight) {
    auto* c = canvas->GetComponent<Canvas>();
    struct Case {
        float match;
        Vec2 screen;
        float scale;
    };
    // Match 1 follows height alone and 0 width alone. At 0.5 the 3840 x 540 screen has ratios 2
    // and 0.5, which must cancel to 1; a plain average would give 1.25.
    for (Case t : {Case{1, {2560, 1080}, 1}, Case{0, {2560, 1080}, 2560.0f / 1920},
                   Case{0.5f, {3840, 540}, 1}, Case{1, {1280, 720}, 720.0f / 1080}}) {
        c->matchWidthOrHeight = t.match;
        EXPECT_NEAR(c->ScaleFactor(t.screen), t.scale, 1e-4f) << "match " << t.match;
    }
    c->matchWidthOrHeight = 1;
    EXPECT_NEAR(ComputeScreenPlacement(*icon, {1280, 720}).scale, 720.0f / 1080, 1e-4f);
}

TEST_F(LayoutTest, PositionAndSizeMoveAroundThePivot) {
    auto* layout = panel->GetComponent<RectLayout>();
    layout->Place({0.5f, 0.5f}, {400, 200}, {0, 0});
    EXPECT_EQ(layout->anchoredPosition(), Vec2(0, 0));
    layout->SetSizeDelta({600, 200});  // grows on both sides of the centre
    layout->SetAnchoredPosition({100, 0});
    // The centre moves from 960 to 1060 and the width of 600 spreads 300 to each side: 760..1360.
    // The height stays 200 around 540: 440..640.
    ExpectRect(ComputeScreenRect(*panel, {1920, 1080}), {{760, 440}, {1360, 640}});
}

}  // namespace
}  // namespace ww
