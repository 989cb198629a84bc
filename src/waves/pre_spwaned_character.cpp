/*
 * Makes the ghost of a troop being placed and tints it without losing its own colours. Instantiate
 * creates the copy and builds a record for each mesh renderer found; a record notes the colours
 * when it is constructed, so it has to be made before the first tint. SetColor and
 * SetOriginalColor then run over the records, and a record whose renderer is gone does nothing.
 */
#include "waves/pre_spwaned_character.h"

#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/widgets.h"

namespace ww {
namespace {

constexpr const char* kColor = "_Color";
constexpr const char* kBaseColor = "_BaseColor";

// The property a material's main colour lives in, or none.
const char* MainColorProperty(const Material& material) {
    // "_Color" wins when a material has both. Recording, tinting and restoring all choose through
    // here, so they work on the same property.
    if (material.HasColor(kColor)) return kColor;
    if (material.HasColor(kBaseColor)) return kBaseColor;
    return nullptr;
}

// A renderer has one material in this engine; the records still keep one
// entry per material, by index.
std::vector<std::shared_ptr<Material>*> Materials(MeshRenderer& renderer) {
    // The address of the renderer's own pointer, not a copy of it, so that the constructor below
    // can swap in a new material. It holds only as long as the renderer lives.
    return {&renderer.material};
}

}  // namespace

PreSpawnedRenderes::PreSpawnedRenderes(MeshRenderer* renderer) : render(renderer) {
    if (!renderer) return;
    std::vector<std::shared_ptr<Material>*> materials = Materials(*renderer);
    colorOfMaterial.assign(materials.size(), Color::clear());
    // Left before the copying below, so a text renderer keeps sharing its material.
    if (CarriesText()) return;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        std::shared_ptr<Material>& material = *materials[i];
        if (!material) continue;
        // Held by someone else too: this renderer gets a copy of its own. A
        // second record of the same renderer finds it already its own.
        if (material.use_count() > 1) material = std::make_shared<Material>(*material);
        if (const char* property = MainColorProperty(*material))
            colorOfMaterial[i] = material->GetColor(property);
    }
}

bool PreSpawnedRenderes::CarriesText() const {
    MeshRenderer* renderer = render.get();
    if (!renderer) return false;
    return renderer->GetComponent<TextMesh>() || renderer->GetComponent<Text>();
}

void PreSpawnedRenderes::SetColor(const Color& color) {
    MeshRenderer* renderer = render.get();
    if (!renderer || CarriesText()) return;
    for (std::shared_ptr<Material>* material : Materials(*renderer)) {
        if (!*material) continue;
        // The tint replaces the colour instead of blending with it, so going from one tint to
        // another needs no restore in between.
        if (const char* property = MainColorProperty(**material))
            (*material)->SetColor(property, color);
    }
}

void PreSpawnedRenderes::SetOriginalColor() {
    MeshRenderer* renderer = render.get();
    if (!renderer || CarriesText()) return;
    std::vector<std::shared_ptr<Material>*> materials = Materials(*renderer);
    for (std::size_t i = 0; i < materials.size() && i < colorOfMaterial.size(); ++i) {
        std::shared_ptr<Material>& material = *materials[i];
        if (!material) continue;
        // A material without a colour property is skipped here as well, so its transparent black
        // placeholder is never written.
        if (const char* property = MainColorProperty(*material))
            material->SetColor(property, colorOfMaterial[i]);
    }
}

PreSpwanedCharacter& PreSpwanedCharacter::Instantiate(const Prefab& prefab, const Vec3& position,
                                                      const Quat& rotation, Transform* parent,
                                                      float minDistance) {
    // Emptied first: if no ghost can be made, the colour calls find no records and do nothing. An
    // earlier ghost is only forgotten here, not destroyed, so call Destroy before making another.
    renderers.clear();
    minDistanceFromEnemy = minDistance;
    // The namespace is spelled out because this method's own name hides the free function.
    GameObject* ghost = prefab ? ww::Instantiate(prefab, position, rotation, parent) : nullptr;
    characterPrefeb = ghost;
    if (!ghost) {
        Log::Error("PreSpwanedCharacter: no template to make the ghost from");
        return *this;
    }
    if (auto* root = ghost->GetComponent<MeshRenderer>()) renderers.emplace_back(root);
    // The root's second record reads the same colours as its first, since nothing is tinted in
    // between; restoring it twice therefore gives the same result.
    for (MeshRenderer* renderer : ghost->GetComponentsInChildren<MeshRenderer>(true))
        renderers.emplace_back(renderer);
    return *this;
}

void PreSpwanedCharacter::SetPosition(const Vec3& position) {
    GameObject* ghost = characterPrefeb.get();
    if (!ghost) {
        Log::Error("No character prefab");
        return;
    }
    ghost->transform().SetPosition(position);
}

void PreSpwanedCharacter::SetCollidersAndNavMeshEnabled(bool enabled) {
    GameObject* ghost = characterPrefeb.get();
    if (!ghost) return;
    if (auto* collider = ghost->GetComponent<Collider>()) collider->SetEnabled(enabled);
    if (auto* obstacle = ghost->GetComponent<NavMeshObstacle>()) obstacle->SetEnabled(enabled);
}

void PreSpwanedCharacter::Destroy() {
    if (GameObject* ghost = characterPrefeb.get()) ww::Destroy(ghost);
    // Cleared at once, so a second Destroy does nothing and a later SetPosition only logs.
    characterPrefeb.reset();
    renderers.clear();
}

void PreSpwanedCharacter::SetColor(const Color& color) {
    for (PreSpawnedRenderes& record : renderers) record.SetColor(color);
}

void PreSpwanedCharacter::SetOriginalColor() {
    for (PreSpawnedRenderes& record : renderers) record.SetOriginalColor();
}

}  // namespace ww
