/*
 * Keeps queued events sorted by frame, so handing over those due means cutting off the front of
 * the vector.
 */
#include "platform/input/input_source.h"

#include <algorithm>

#include "platform/input/input_system.h"

namespace ww {

InputSource::~InputSource() {
    if (InputSystem* system = InputSystem::Find()) system->RemoveSource(this);
}

void QueuedInput::Queue(InputEvent event) {
    // After every event of the same frame or earlier: one frame's events keep their order.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.frame,
                               [](int frame, const InputEvent& e) { return frame < e.frame; });
    // With frames 5, 7, 7 queued, another 5 lands before the first 7.
    events_.insert(at, std::move(event));
}

void QueuedInput::TakeEvents(int frame, std::vector<InputEvent>& out) {
    auto end = std::find_if(events_.begin(), events_.end(),
                            [frame](const InputEvent& e) { return e.frame > frame; });
    std::move(events_.begin(), end, std::back_inserter(out));
    // The moved-from events must go, or the next call would hand them out again.
    events_.erase(events_.begin(), end);
}

int QueuedInput::lastFrame() const {
    // 0 may also be a real frame; empty() tells the two apart.
    return events_.empty() ? 0 : events_.back().frame;
}

ReplayInput::ReplayInput(const InputJournal& journal) {
    // Queues copies, so the journal need not outlive this source.
    for (const InputEvent& e : journal.events) Queue(e);
}

}  // namespace ww
