#pragma once
// A marker on the wall's scene objects; it has no behaviour of its own.
#include "platform/engine/component.h"

namespace ww {

class VidaMuro : public Component {};

}  // namespace ww
