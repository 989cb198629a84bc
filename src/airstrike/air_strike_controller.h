#pragma once
// The air strike of a battle: the player's stored count of strikes and the
// strike area, taken from the navigation mesh's area-4 triangles when the
// TODO(airstrike): battle starts. The salvo itself and the offer of a free strike come with the
// air-strike work; only their entry points exist so far.
#include <string>
#include <vector>

#include "airstrike/triangule.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"

namespace ww {

class AirStrikeController : public Component {
public:
    static inline AirStrikeController* instance = nullptr;
    static inline const std::string airstrikePrefs = "airstrikes";
    static inline int totalAirstrikes = 0;
    static inline std::vector<Triangule> triangules;
    static inline int airStrikePrice = 100;
    static inline Event<int> onUpgradeAirstrikes;

    int rocksNumber = 16;
    float time = 4;
    bool usesNavMesh = true;
    float _areaSum = 0;

    bool HasAirstrikes() const { return totalAirstrikes > 0; }
    static void EarnAirstrike(int amount);
    static void Load();
    static void Save();

    static bool IsPointOverStrikeArea(const Vec3& p);
    Vec3 GetRandomPointInsideArea(float height) const;

    Routine AirstrikeRotine() {
        co_return;
    }  // TODO(airstrike): the salvo comes with the air strike
    Routine ShowAirStrikePopup() {
        co_return;
    }  // TODO(airstrike): the offer comes with the air strike

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void BuildStrikeArea();
};

}  // namespace ww
