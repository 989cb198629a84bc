/*
 * Fills a label with a translated text in which a placeholder is swapped for the upgrade's current
 * value. The upgrade is looked up on waking, and UpdateUI does nothing while it or the label is
 * absent.
 */
#include "economy/upgrades/upgrade_text.h"

#include <charconv>

#include "platform/engine/game_object.h"
#include "platform/ui/widgets.h"
#include "profile/language_manager.h"

namespace ww {
namespace {

std::string ShortestText(float value) {
    char text[32];
    // to_chars writes no terminator, so the returned end pointer marks the length of the string.
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

std::string UpgradeText::Quote(std::string text, const std::string& placeholder, float value) {
    if (placeholder.empty()) return text;  // nothing to look for: would never end
    const std::string number = ShortestText(value);
    // The search resumes behind the inserted number, never inside it: placeholder "1" with value
    // 10 turns "1 of 1" into "10 of 10" and stops.
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + number.size()))
        text.replace(at, placeholder.size(), number);
    return text;
}

void UpgradeText::Awake() {
    if (!upgrade && UpgradeController::instance)
        upgrade = &UpgradeController::instance->Get(upgradeKind);
}

void UpgradeText::UpdateUI() {
    Text* label = GetComponent<Text>();
    if (!upgrade || !label) return;
    const std::string& key = languageKeyRef.empty() ? upgrade->descriptionRef : languageKeyRef;
    label->text =
        Quote(LanguageManager::GetText(key), replaceString, upgrade->GetCurrentUpgradeValue());
}

void UpgradeText::UpdatePriceWithDelay(float delay) {
    StartCoroutine(Delayed(delay));
}

Routine UpgradeText::Delayed(float delay) {
    co_await WaitForSeconds(delay);
    UpdateUI();
}

}  // namespace ww
