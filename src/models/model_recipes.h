#pragma once
// The recipes behind the named models, one list per family; models.cpp
// gathers them into the catalogue FindModel reads.
#include <string_view>
#include <vector>

#include "models/mesh_builder.h"

namespace ww::models {

struct ModelRecipe {
    std::string_view name;
    Mesh (*build)();
};

// Shades painted on the models, multiplied by each template's own colour.
inline constexpr Color kPlain{1, 1, 1, 1};
inline constexpr Color kSteel{0.78f, 0.8f, 0.85f, 1};
inline constexpr Color kDark{0.3f, 0.28f, 0.27f, 1};
inline constexpr Color kLeather{0.6f, 0.45f, 0.35f, 1};
inline constexpr Color kGold{1, 0.85f, 0.4f, 1};
inline constexpr Color kCloth{0.9f, 0.3f, 0.25f, 1};
inline constexpr Color kBone{1, 0.96f, 0.86f, 1};
inline constexpr Color kWood{0.75f, 0.6f, 0.45f, 1};

std::vector<ModelRecipe> UnitRecipes();   // enemies, hero, scarecrow
std::vector<ModelRecipe> TroopRecipes();  // the tower troops and the catapult
std::vector<ModelRecipe> PropRecipes();   // projectiles, traps, crater, markers

}  // namespace ww::models
