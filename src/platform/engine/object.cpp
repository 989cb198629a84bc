/*
 * Gives each Object a slot for its lifetime and resolves ids to live objects or null. The
 * constructor reuses the most recently freed slot before growing the table, and the destructor
 * frees it.
 */
#include "platform/engine/object.h"

#include <vector>

namespace ww {
namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
// Slot 0 stays unused so that a default ObjectId never resolves.
std::vector<Slot>& Slots() {
    // Built on first use, so objects constructed during static initialisation find it ready.
    static std::vector<Slot> slots(1);
    return slots;
}
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}
std::size_t g_live = 0;
}  // namespace

Object::Object() {
    auto& slots = Slots();
    auto& free = FreeSlots();
    std::uint32_t slot;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[slot].object = this;
    id_ = {slot, slots[slot].generation};
    ++g_live;
}

Object::~Object() {
    auto& s = Slots()[id_.slot];
    s.object = nullptr;
    // Outdates ids already handed out: after {3, 1} dies, slot 3 holds generation 2 and {3, 1}
    // resolves to null.
    ++s.generation;
    FreeSlots().push_back(id_.slot);
    --g_live;
}

Object* ObjectRegistry::Resolve(ObjectId id) {
    auto& slots = Slots();
    if (id.slot == 0 || id.slot >= slots.size()) return nullptr;
    const Slot& s = slots[id.slot];
    return s.generation == id.generation ? s.object : nullptr;
}

std::size_t ObjectRegistry::LiveCount() {
    return g_live;
}

}  // namespace ww
