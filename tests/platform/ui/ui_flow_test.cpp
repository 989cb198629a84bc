/*
 * Checks UIFlow, which maps node names to views and keeps one node current. The fixture registers
 * three nodes with panels and one without; the tests then move between them with GoToNode and read
 * the visibility of the panels. Changes are animated unless the second argument is false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace ww {
namespace {

class UIFlowTest : public test::EngineTest {
protected:
    void SetUp() override {
        GameObject* canvas = UI::CreateCanvas("HUD");
        flow = canvas->AddComponent<UIFlow>();
        for (const char* name : {"Game", "pause", "You won"}) {
            // The panel object is called "Game panel" but the node "Game"; the flow is asked by
            // node name.
            UIView* view = UI::Create<UIView>(std::string(name) + " panel", canvas);
            flow->AddNode(name, view);
        }
        flow->AddNode("Game over", nullptr);  // a node with no panel of its own
    }
    // Not for "Game over": its view is null and would be dereferenced here.
    bool shown(const char* node) const { return flow->nodeView(node)->isVisible(); }
    UIFlow* flow = nullptr;
};

TEST_F(UIFlowTest, OnlyTheCurrentNodesViewIsShown) {
    EXPECT_TRUE(flow->GoToNode("pause", false));
    EXPECT_EQ(flow->currentNode(), "pause");
    EXPECT_TRUE(shown("pause"));
    EXPECT_FALSE(shown("Game"));
    EXPECT_FALSE(shown("You won"));

    // A node without a view still hides the panel before it. This change is animated, yet no step
    // is needed, because a view on its way out already counts as not visible.
    EXPECT_TRUE(flow->GoToNode("Game over"));
    EXPECT_EQ(flow->currentNode(), "Game over");
    EXPECT_FALSE(shown("pause"));
    EXPECT_FALSE(shown("Game"));
}

TEST_F(UIFlowTest, AnimatedChangesHideTheOldPanelOverAFewFrames) {
    flow->GoToNode("Game", false);
    flow->GoToNode("You won");
    UIView* game = flow->nodeView("Game");
    // Hiding takes time, so the old object is still active right after the change; half a second
    // later the animation is over and it is switched off.
    EXPECT_TRUE(game->gameObject()->activeSelf());
    StepSeconds(0.5f);
    EXPECT_FALSE(game->gameObject()->activeSelf());
    EXPECT_EQ(flow->nodeView("You won")->state(), UIView::State::Visible);
}

TEST_F(UIFlowTest, AnUnknownNodeIsLoggedAndChangesNothing) {
    flow->GoToNode("Game", false);
    LogCapture log;
    EXPECT_FALSE(flow->GoToNode("Level select"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Level select"));
    // The name is checked before anything is hidden, so a misspelt node leaves the current panel
    // up.
    EXPECT_EQ(flow->currentNode(), "Game");
    EXPECT_TRUE(shown("Game"));
}

TEST_F(UIFlowTest, ListenersHearEachChangeOfNode) {
    std::vector<std::string> heard;
    flow->onNodeChanged.AddListener([&](const std::string& n) { heard.push_back(n); });
    flow->GoToNode("Game");
    // Entering the current node again raises no event, which is why "Game" is heard once.
    flow->GoToNode("Game");  // already there
    flow->GoToNode("pause");
    EXPECT_EQ(heard, (std::vector<std::string>{"Game", "pause"}));
}

TEST_F(UIFlowTest, TheStartNodeIsEnteredWhenTheFlowStarts) {
    // Set after the component was added but before the first frame; the step then starts the flow,
    // which enters the node without a GoToNode.
    flow->startNode = "Game";
    Step();
    EXPECT_EQ(flow->currentNode(), "Game");
    EXPECT_TRUE(shown("Game"));
    EXPECT_FALSE(shown("pause"));
}

}  // namespace
}  // namespace ww
