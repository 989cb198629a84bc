#pragma once
// The ghost of a ground troop being positioned (a plain object, not a
// component): a copy of the troop moved under the pointer, tinted red where
// it may not stand and given its own colours back where it may, its body
// switched off while it is dragged, destroyed when the placement is
// cancelled.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace ww {

class MeshRenderer;

// The colours one mesh renderer of the ghost started with, so that a tint
// can be undone material by material.
class PreSpawnedRenderes {
public:
    // Records the renderer's colours. The renderer is given material
    // instances of its own first, so that a tint never reaches the other
    // objects that share its materials. A renderer whose object carries text
    // records nothing (its entries stay transparent black).
    explicit PreSpawnedRenderes(MeshRenderer* renderer);

    Ref<MeshRenderer> render;
    // The main colour of each material, by material index; transparent black
    // for a material with neither "_Color" nor "_BaseColor".
    std::vector<Color> colorOfMaterial;

    // Every material with a "_Color" or "_BaseColor" gets `color` as its main
    // colour; text is never tinted.
    void SetColor(const Color& color);
    // Every material gets its recorded main colour back; text is left alone.
    void SetOriginalColor();

private:
    bool CarriesText() const;
};

class PreSpwanedCharacter {
public:
    Ref<GameObject> characterPrefeb;  // the ghost instance, not the template
    float minDistanceFromEnemy = 0;
    std::vector<PreSpawnedRenderes> renderers;

    Transform* TransformX() const {
        GameObject* ghost = characterPrefeb.get();
        return ghost ? &ghost->transform() : nullptr;
    }

    // Creates the ghost from `prefab` at `position` and `rotation` under
    // `parent`, records its colours (the root's renderer first, then every
    // mesh renderer of the ghost and its children, the root's again among
    // them) and keeps `minDistance` as the radius that must be free of
    // enemies.
    PreSpwanedCharacter& Instantiate(const Prefab& prefab, const Vec3& position,
                                     const Quat& rotation, Transform* parent, float minDistance);

    // Moves the ghost to a world position; a ghost that is gone only logs
    // "No character prefab".
    void SetPosition(const Vec3& position);
    // The collider on the ghost's root and its carving obstacle, each if present.
    void SetCollidersAndNavMeshEnabled(bool enabled);
    // Destroys the ghost's object and forgets its colours.
    void Destroy();

    void SetColor(const Color& color);
    void SetOriginalColor();
};

}  // namespace ww
