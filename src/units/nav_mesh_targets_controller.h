#pragma once
// The battle's shared list of navigation targets and the enemies' questions
// about it: which scarecrow draws me, which wall or stone can I go for, what
// can I reach at all when I am walled in.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"

namespace ww {

class NavMeshTarget;
class ScarecrowTarget;
class TargetVillage;

namespace IListExtensions {

// Shuffles in place with the game's seeded randomness: each entry but the
// last swaps with one drawn from itself to the end.
template <typename T>
void Shuffle(std::vector<T>& list) {
    Log::Debug("Shuffle list");  // a developer trace: every search shuffles
    const int count = int(list.size());
    for (int i = 0; i + 1 < count; ++i) {
        int j = Random::Range(i, count);
        std::swap(list[std::size_t(i)], list[std::size_t(j)]);
    }
}

}  // namespace IListExtensions

class NavMeshTargetsController : public Component {
public:
    static inline std::vector<Ref<NavMeshTarget>> targets;
    // How many scarecrow entries the list holds (at least): every enemy asks
    // for scarecrows at every re-plan, and with none placed the answer needs
    // no walk through a list of a thousand enemies.
    static inline int scarecrowsListed = 0;
    static inline NavMeshTargetsController* instance = nullptr;
    static inline Ref<TargetVillage> village;
    static inline Event<> onStoneDestroyed;

    // The first scarecrow target, in the list's order, whose circle holds `post`.
    static ScarecrowTarget* IsInsideScarecrowArea(Vec3 post);
    static NavMeshTarget* FindReachableTargetWall(Vec3 startPos);
    // The first stone in the list's order, reachable or not.
    static NavMeshTarget* FindReachableTargetStone(Vec3 startPos);
    // Any valid target but a stone reachable from `mainAgentPos`, else the
    // village when it is reachable from there, else none.
    static NavMeshTarget* FindRandomReachableTarget(Vec3 mainAgentPos);
    static void ShuffleTargetsList();
    static void OnStoneDestroyed_event();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace ww
