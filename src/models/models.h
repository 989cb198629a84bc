#pragma once
// The game's models: low-poly meshes built in code, found by the names the
// object templates (data/templates/) give in their "mesh" fields, plus the
// battlefield's pieces sized by the map (walls, gate, houses, towers).
//
// Units are metres; x right, y up, z forward (the way a troop or enemy
// faces). Triangles wind outward (cross(b - a, c - a) points out of the
// solid; see mesh_builder.h). Every model carries one colour per vertex:
// white where the template's `color` shows, other shades for details (a
// belt, a steel blade), multiplied by that colour when drawn.
//
// Where each model's origin sits is where its template puts the part, so
// the animator's rotations turn a limb about its joint:
//
//   enemy_1_*   the quick raider: hooded, bare-armed, a knife in each hand.
//   enemy_2_*   the brute: broad, horned helmet, round shield on its back,
//               spiked fists.
//     _body     origin at the body's part position (0.9 m up): hips 0.45 m
//               below it, shoulders 0.35 m above.
//     _head     origin at the head's centre (1.55 m up), 0.25 m to its top.
//     _arm      origin at the shoulder; hangs down 0.65 m to the fist.
//     _leg      origin at the hip (0.45 m up); hangs down to the ground.
//   hero        the knight, standing on its origin, 1.8 m tall: sword,
//               shield, cape.
//   scarecrow_post  standing pole (2.2 m) with its cross-bar (origin: ground).
//   scarecrow_body  straw-stuffed shirt and sack head (origin at 1.5 m).
//   scarecrow_hat   brimmed hat standing on its origin.
//   spikes      a 2 x 2 m plank bristling with iron spikes, 0.6 m tall.
//   stone_obstacle  a heap of boulders in a 2 x 1.5 x 2 m box standing on y = 0.
//   crater      a scorched disc 2.2 m across with a raised rim, on y = 0.
//   arrow, ballista_arrow  shafts along z (0.9 m and 1.8 m), centred, head at +z.
//   cannon_ball (r 0.3), bomb (r 0.35, fuse up), rock (r 0.6),
//   catapult_stone (r 0.45)  centred on the origin.
//   troops (archer_*, ballista_*, cannon_*, catapult_*, bomber_*, banner,
//   sandbags, bomb_bag): each part at its template position, inside the
//   troop's box collider; weapons point along +z.
//   build_marker    a gold arrow pointing down at the build location, its tip
//                   on the origin, 1.5 m tall.
//   upgrade_marker  a green arrow pointing up, standing on its origin.
//
// The named models are built once, on first use, and shared by every object
// that shows them: treat them as read-only (copy one before changing it).
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/render.h"

namespace ww {

// The model of `name`; nullptr for a name no model has.
const Mesh* FindModel(std::string_view name);
// The same model, as a mesh filter holds it; nullptr for an unknown name.
std::shared_ptr<Mesh> ModelNamed(std::string_view name);
// Every name FindModel knows.
std::vector<std::string_view> ModelNames();

// ---- the battlefield's pieces, sized by the map (not shared, not named)

// A stone wall section filling `size` (x along the wall when x >= z, else z),
// centred on its origin, with crenellations along its top that stay inside
// the box.
std::shared_ptr<Mesh> WallSectionModel(const Vec3& size);
// The broken section: a low heap of blocks over the same footprint, its base
// on the bottom of `size` (y = -size.y / 2), at most a third of its height.
std::shared_ptr<Mesh> WallRubbleModel(const Vec3& size);
// An open gateway as wide as `size.x`, centred on its origin (a box of
// `size`): two gate towers, a crenellated lintel and the door leaves swung
// open. It rises to 1.5 times the box's height.
std::shared_ptr<Mesh> GateModel(const Vec3& size);
// A village house standing on its origin whose roof ridge reaches `height`
// (at least 2 m), about 2.4 m wide.
std::shared_ptr<Mesh> HouseModel(float height);
// A stone tower standing on its origin, `width` wide at the foot and
// `height` tall: a door, windows and a ledge at the top where troops stand.
std::shared_ptr<Mesh> TowerModel(float width, float height);
// The tower's upgrade `level` (1 to 3) standing on its origin, `width` wide:
// 1 a crenellated parapet, 2 corner posts with pennants, 3 corner turret
// roofs. Each is hollow in the middle, so the troop stays in sight.
std::shared_ptr<Mesh> TowerUpgradeModel(int level, float width, float height);

}  // namespace ww
