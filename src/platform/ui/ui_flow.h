#pragma once
// A screen flow: named nodes, each showing one view (or none). Going to a node
// shows its view and hides the views of every other node, so exactly the
// current node's panel is up ("pause", "Game", "You won"...).
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_view.h"

namespace ww {

class UIFlow : public Component {
public:
    bool animated = true;   // whether node changes animate the views
    std::string startNode;  // entered at once when the flow starts, if set
    UIEvent<const std::string&> onNodeChanged;

    // A node with no view stands for a screen that has no panel of its own.
    void AddNode(std::string name, UIView* view);
    bool HasNode(const std::string& name) const;
    UIView* nodeView(const std::string& name) const;

    // Unknown names are logged as errors and leave the flow where it is.
    bool GoToNode(const std::string& name);
    bool GoToNode(const std::string& name, bool animate);
    const std::string& currentNode() const { return current_; }

    void Start() override;

private:
    struct Node {
        std::string name;
        Ref<UIView> view;
    };
    const Node* FindNode(const std::string& name) const;

    std::vector<Node> nodes_;
    std::string current_;
};

}  // namespace ww
