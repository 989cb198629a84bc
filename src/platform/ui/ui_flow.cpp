/*
 * Switches screens by looking up the target node, hiding the views of the other nodes, showing its
 * own and then announcing the change. AddNode keeps names unique, so a lookup has at most one
 * match. An unknown name is rejected before any view or current_ is touched.
 */
#include "platform/ui/ui_flow.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

namespace ww {

// Adding a known name swaps its view in place and neither shows nor hides either view.
void UIFlow::AddNode(std::string name, UIView* view) {
    for (auto& node : nodes_) {
        if (node.name == name) {
            node.view = view;
            return;
        }
    }
    nodes_.push_back({std::move(name), view});
}

const UIFlow::Node* UIFlow::FindNode(const std::string& name) const {
    for (auto& node : nodes_)
        if (node.name == name) return &node;
    return nullptr;
}

bool UIFlow::HasNode(const std::string& name) const {
    return FindNode(name) != nullptr;
}

UIView* UIFlow::nodeView(const std::string& name) const {
    const Node* node = FindNode(name);
    return node ? node->view.get() : nullptr;
}

bool UIFlow::GoToNode(const std::string& name) {
    return GoToNode(name, animated);
}

bool UIFlow::GoToNode(const std::string& name, bool animate) {
    const Node* target = FindNode(name);
    if (!target) {
        Log::Error("UIFlow \"" + gameObject()->name() + "\": there is no node named \"" + name +
                   "\"");
        return false;
    }
    UIView* shown = target->view.get();
    for (auto& node : nodes_) {
        UIView* view = node.view.get();
        // Nodes may share a view, so the target's own view is skipped even when another node holds
        // it.
        if (view && view != shown) view->Hide(animate);
    }
    if (shown) shown->Show(animate);
    // Going to the current node again refreshes the views but notifies nobody.
    if (current_ == name) return true;
    current_ = name;
    // A copy: a listener may move the flow on again.
    std::string entered = current_;
    onNodeChanged.Invoke(entered);
    return true;
}

void UIFlow::Start() {
    // A node entered before Start takes precedence over startNode.
    if (current_.empty() && !startNode.empty()) GoToNode(startNode, false);
}

}  // namespace ww
