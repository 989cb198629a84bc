#pragma once
// Where input events come from: the window (SDL), a script (tests, bots) or a
// journal being replayed. The input system asks each source once per frame.
#include <vector>

#include "platform/input/input_journal.h"

namespace ww {

class InputSource {
public:
    virtual ~InputSource();  // leaves the input system if it is attached to one
    // Appends, in order, the events due by engine frame `frame` and forgets
    // them. An event's own frame number is ignored: the system stamps it with
    // the frame it is applied in.
    virtual void TakeEvents(int frame, std::vector<InputEvent>& out) = 0;
};

// Events queued by engine frame, handed over when their frame comes (or at
// the next frame, when theirs has passed).
class QueuedInput : public InputSource {
public:
    // Queues `event` for frame `event.frame`. Events of one frame keep the order they were queued
    // in.
    void Queue(InputEvent event);
    void TakeEvents(int frame, std::vector<InputEvent>& out) override;
    bool empty() const { return events_.empty(); }
    std::size_t pending() const { return events_.size(); }
    // The last frame anything is queued for (0 when nothing is).
    int lastFrame() const;

private:
    std::vector<InputEvent> events_;  // sorted by frame, stable
};

// Plays a journal back, each event in the frame it was recorded in.
class ReplayInput : public QueuedInput {
public:
    explicit ReplayInput(const InputJournal& journal);
};

}  // namespace ww
