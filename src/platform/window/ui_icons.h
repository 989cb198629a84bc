#pragma once
// Pictures drawn in code. The game names its pictures (Image::sprite) but
// ships no bitmaps; the names below are drawn as shapes instead, square,
// centred in the widget's rectangle and tinted by the image's colour:
//
//   coins, coin, coin_icon                 a gold coin with its rim
//   diamonds, diamond, diamond_icon        a cut blue gem
//   lifes, lives, lives_icon, heart        a red heart
//   airstrikes, airstrike, airstrike_icon  a burning rock falling with its trail
//   star / star_empty                      an earned star / the slot of one
//   lock                                   a padlock
//   play, pause, speed, build              the HUD's control glyphs
//   enemy_icon                             a skull
//   upgrade_damage, upgrade_radious, upgrade_time   sword, rings, hourglass
//   notification                           a red badge with "!"
//
// A trailing "_icon" is ignored ("pause_icon" is "pause").
#include <string_view>

#include "platform/engine/math.h"
#include "platform/ui/layout.h"

struct ImDrawList;

namespace ww {

// Whether `sprite` names one of the pictures above.
bool IsDrawnIcon(std::string_view sprite);
// Draws the picture `sprite` into `rect`; false (drawing nothing) for a name
// that is not one of them.
bool PaintIcon(ImDrawList* list, std::string_view sprite, const ScreenRect& rect, const Color& tint,
               float alpha);

}  // namespace ww
