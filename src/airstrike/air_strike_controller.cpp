#include "airstrike/air_strike_controller.h"

#include <charconv>

#include "platform/engine/log.h"
#include "platform/navigation/navigation.h"
#include "platform/services/key_value_store.h"
#include "profile/my_encriptation.h"

namespace ww {

void AirStrikeController::Awake() {
    instance = this;
    Load();
}

void AirStrikeController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AirStrikeController::Start() {
    onUpgradeAirstrikes.Raise(totalAirstrikes);
    if (usesNavMesh) BuildStrikeArea();
}

void AirStrikeController::BuildStrikeArea() {
    const NavMeshTriangulation mesh = NavMesh::CalculateTriangulation();
    triangules = StrikeArea::FromTriangles(mesh.vertices, mesh.indices, mesh.areas);
    _areaSum = StrikeArea::SumOfAreas(triangules);
}

void AirStrikeController::Load() {
    totalAirstrikes = 0;
    KeyValueStore& store = Services::store();
    if (!store.HasKey(airstrikePrefs)) return;
    const std::string text = MyEncriptation::Decript(store.GetString(airstrikePrefs));
    int count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // Something that is not a count reads as none, as a negative count does.
    if (error != std::errc{} || end != text.data() + text.size()) {
        Log::Warning("The stored air strikes are not a number; counting none");
        return;
    }
    totalAirstrikes = count < 0 ? 0 : count;
}

void AirStrikeController::Save() {
    Services::store().SetString(airstrikePrefs,
                                MyEncriptation::Encript(std::to_string(totalAirstrikes)));
}

void AirStrikeController::EarnAirstrike(int amount) {
    if (amount <= 0) return;
    totalAirstrikes += amount;
    onUpgradeAirstrikes.Raise(totalAirstrikes);
    Save();
}

bool AirStrikeController::IsPointOverStrikeArea(const Vec3& p) {
    return StrikeArea::IsPointOver(triangules, p);
}

Vec3 AirStrikeController::GetRandomPointInsideArea(float height) const {
    return StrikeArea::RandomPointInside(triangules, _areaSum, height);
}

}  // namespace ww
