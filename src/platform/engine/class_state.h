#pragma once
// Class-wide state: the statics of game classes (the `instance` pointers,
// counters and flags shared by a class). Nothing owns them, so nothing would
// clear them when their scene or their engine goes; a value left over from
// one battle (or one test) would leak into the next.
//
// Owners register how to reset their state and how long it lives:
// - Scene: cleared when a scene is torn down, after its objects are destroyed
//   and before the next scene is built (the battle's controller pointer,
//   a level's tower flag);
// - Run: cleared only when an engine is created (the wallet's balances, the
//   tuning table, what the last battle left for the menu), as a new run of
//   the game starts with nothing.
// An engine's creation resets both.
#include <functional>

namespace ww {

enum class ClassStateSpan { Scene, Run };

class ClassState {
public:
    // Adds a reset. Registering the same `owner` again replaces its resets,
    // so an installer may run more than once.
    static void Register(const char* owner, ClassStateSpan span, std::function<void()> reset);
    // Runs the resets of `span` (Run runs both), in registration order.
    static void Reset(ClassStateSpan span);
    static void Clear();  // forgets every registration (tests of this registry)
};

}  // namespace ww
