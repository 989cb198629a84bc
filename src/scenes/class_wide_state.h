#pragma once
// The game's class-wide state, registered with the engine's ClassState so
// that one hook clears it: scene state when a scene is torn down, all of it
// when an engine is created. The program and the test fixtures call this
// once before they create an engine; calling it again changes nothing.
namespace ww {

void RegisterClassWideState();

}  // namespace ww
