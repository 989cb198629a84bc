/*
 * Looks a troop's texts up by key on every call, so no translated copy is kept.
 */
#include "defenders/character_info.h"

#include "profile/language_manager.h"

namespace ww {

std::string CharacterInfo::GetName() const {
    return LanguageManager::GetText(nameRef);
}

std::string CharacterInfo::GetDescription() const {
    return LanguageManager::GetText(descriptionRef);
}

}  // namespace ww
