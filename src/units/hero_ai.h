#pragma once
// TODO(units): The hero ground troop. Its behaviour comes with the heroes and scarecrows;
// the battle controller only pauses and resumes it through BasicAI.
#include "units/basic_ai.h"

namespace ww {

class HeroAI : public BasicAI {};

}  // namespace ww
