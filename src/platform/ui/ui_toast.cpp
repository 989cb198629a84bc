#include "platform/ui/ui_toast.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

namespace ww {
namespace {

// The toasts live on an object of their own that survives scene loads (as the
// platform's toasts outlive a screen change) and goes with its engine.
class ToastBoard : public Component {
public:
    std::vector<ToastMessage> shown;
};

ToastBoard* FindBoard() {
    return FindObjectOfType<ToastBoard>(true);
}

ToastBoard& Board() {
    if (auto* board = FindBoard()) return *board;
    GameObject* object = GameObject::Create("Toasts");
    DontDestroyOnLoad(object);
    return *object->AddComponent<ToastBoard>();
}

}  // namespace

void UIToast::Show(std::string text, float seconds) {
    Board().shown.push_back({std::move(text), Time::unscaledTime, seconds});
}

const ToastMessage* UIToast::current() {
    const ToastBoard* board = FindBoard();
    if (!board) return nullptr;
    const auto& shown = board->shown;
    if (shown.empty() || !shown.back().IsVisibleAt(Time::unscaledTime)) return nullptr;
    return &shown.back();
}

const std::vector<ToastMessage>& UIToast::history() {
    static const std::vector<ToastMessage> none;
    const ToastBoard* board = FindBoard();
    return board ? board->shown : none;
}

void UIToast::Clear() {
    if (ToastBoard* board = FindBoard()) board->shown.clear();
}

}  // namespace ww
