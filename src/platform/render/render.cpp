#include "platform/render/render.h"

namespace ww {

Color Material::GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::white() : it->second;
}

}  // namespace ww
