#pragma once
// The game's sounds, synthesised by clip name (AudioClip::name) into 16-bit
// mono PCM at synth::kSampleRate. Rendering a clip takes from well under a
// millisecond (a click) to a few tens of milliseconds (a music loop); the
// speaker backend renders each name once, on its first play.
//
// Names the game plays: the effects of the battle ("Cannon shot", "Arrow
// hit", "Break sound", ...), the interface ("Button click", "Coins", "Star
// 1".."Star 3"), the jingles and the two music loops ("Menu music" and the
// battle's "Music"), which loop seamlessly. Any other name gets a soft click.
#include <cstdint>
#include <string_view>
#include <vector>

namespace ww::sounds {

// Every name with a sound of its own, in no particular order.
const std::vector<std::string_view>& ClipNames();
bool IsKnownClip(std::string_view name);

// The sound of `name`; for an unknown name, the generic soft click.
std::vector<std::int16_t> Synthesize(std::string_view name);

}  // namespace ww::sounds
