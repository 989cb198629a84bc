/*
 * Defers work to a later engine frame, or runs it through a plain queue when no engine exists.
 * Post stamps an item with the current frame and gives it to a system that is added on first use.
 * On update that system splits off the items from earlier frames and runs them in posting order.
 */
#include "platform/services/frame_queue.h"

#include <deque>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace ww {
namespace {

struct QueuedWork {
    int postedInFrame = 0;
    std::weak_ptr<const void> owner;
    std::function<void()> work;

    void RunIfOwnerLives() const {
        // An empty owner also counts as expired, so work posted without one does not run.
        if (!owner.expired()) work();
    }
};

// Lives in the engine, so work queued for a frame dies with the engine that
// would have run it.
class FrameQueueSystem final : public EngineSystem {
public:
    void Add(QueuedWork item) { pending_.push_back(std::move(item)); }

    void OnUpdate() override {
        const int frame = Engine::current().frameIndex();
        std::vector<QueuedWork> due;
        std::vector<QueuedWork> later;
        // An item posted in frame 7 fails 7 < 7 and waits, then passes 7 < 8.
        for (auto& item : pending_)
            (item.postedInFrame < frame ? due : later).push_back(std::move(item));
        // Settled before any work runs, because that work may call Post and append to pending_.
        pending_ = std::move(later);
        for (const auto& item : due) item.RunIfOwnerLives();  // may post more: those wait
    }

private:
    std::vector<QueuedWork> pending_;
};

void RunWithoutEngine(QueuedWork item) {
    static std::deque<QueuedWork> waiting;
    static bool running = false;
    waiting.push_back(std::move(item));
    if (running) return;
    running = true;
    while (!waiting.empty()) {
        QueuedWork next = std::move(waiting.front());
        waiting.pop_front();
        next.RunIfOwnerLives();
    }
    running = false;
}

}  // namespace

void FrameQueue::Post(std::weak_ptr<const void> owner, std::function<void()> work) {
    QueuedWork item{0, std::move(owner), std::move(work)};
    if (!Engine::exists()) {
        RunWithoutEngine(std::move(item));
        return;
    }
    Engine& engine = Engine::current();
    auto* queue = engine.GetSystem<FrameQueueSystem>();
    if (!queue) queue = engine.AddSystem(std::make_unique<FrameQueueSystem>());
    item.postedInFrame = engine.frameIndex();
    queue->Add(std::move(item));
}

}  // namespace ww
