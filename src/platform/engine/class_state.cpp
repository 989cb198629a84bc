#include "platform/engine/class_state.h"

#include <string>
#include <vector>

namespace ww {
namespace {

struct Entry {
    std::string owner;
    ClassStateSpan span;
    std::function<void()> reset;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

void ClassState::Register(const char* owner, ClassStateSpan span, std::function<void()> reset) {
    auto& entries = Entries();
    std::erase_if(entries, [&](const Entry& e) { return e.owner == owner && e.span == span; });
    entries.push_back({owner, span, std::move(reset)});
}

void ClassState::Reset(ClassStateSpan span) {
    // A copy: a reset may not add entries to the list it is read from.
    std::vector<Entry> entries = Entries();
    for (const Entry& e : entries)
        if (span == ClassStateSpan::Run || e.span == span) e.reset();
}

void ClassState::Clear() {
    Entries().clear();
}

}  // namespace ww
