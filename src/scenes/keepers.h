#pragma once
// The components every scene starts with: the tuning table, the text manager,
// the match statistics and the permanent upgrades. The copies that survive scene loads remove the
// new ones, so every scene can create them and any scene can be the first.
namespace ww {

void BuildKeepers();

}  // namespace ww
