#include "profile/language_manager.h"

#include "common/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/services/key_value_store.h"
#include "platform/services/loading_screen.h"
#include "platform/services/locale.h"

namespace ww {
namespace {

struct TableSource {
    const char* resource;
    const std::string& block;
};

TableSource SourceOf(const std::string& language) {
    if (language == LanguageManager::kPortuguese) return {"Lang/PT", LanguageManager::kPortuguese};
    return {"Lang/ENG", LanguageManager::kEnglish};
}

std::unique_ptr<LanguageReader> ReadTable(const TableSource& source) {
    auto resource = LanguageResources::Load(source.resource);
    if (!resource) return nullptr;
    auto reader = std::make_unique<LanguageReader>(*resource, source.block);
    if (!reader->isLoaded()) return nullptr;
    return reader;
}

}  // namespace

std::string LanguageManager::GetText(std::string_view key, bool canBeNull) {
    if (canBeNull && key.empty()) return "";
    if (!instance || !instance->langReader) return kNoTable;
    const LanguageReader& table = *instance->langReader;
    if (canBeNull && !table.HasKey(key)) return "";
    return table.getString(key);
}

std::string LanguageManager::DeviceLanguage() {
    // The locale service names the language; a raw locale name ("pt_BR") is
    // understood as well.
    const std::string system = Services::locale().systemLanguage();
    if (system == kPortuguese || LanguageOfLocaleName(system) == kPortuguese) return kPortuguese;
    return kEnglish;
}

void LanguageManager::Awake() {
    if (instance && instance != this) {
        // One manager per scene: a second one goes away without touching anything.
        Destroy(gameObject());
        return;
    }
    KeyValueStore& store = Services::store();
    currentLanguage = store.HasKey(prefsKey) ? store.GetString(prefsKey) : DeviceLanguage();
    instance = this;
    OpenLocalXML(currentLanguage);
}

void LanguageManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LanguageManager::OpenLocalXML(std::string language) {
    langReader.reset();
    currentLanguage.clear();
    TableSource source = SourceOf(language);
    std::unique_ptr<LanguageReader> table = ReadTable(source);
    if (!table && source.block != kEnglish) {
        // A missing, broken or block-less Portuguese file must not leave every label
        // blank: English texts are still readable, and the player keeps their choice.
        LanguageResources::ReportOnce("texts: " + language + " unavailable, using English");
        table = ReadTable(SourceOf(kEnglish));
    }
    if (!table) {
        // Not even English: show the keys themselves rather than blank labels.
        LanguageResources::ReportOnce("texts: no text resource could be read, showing text keys");
        table = std::make_unique<LanguageReader>(LanguageReader::KeysOnly());
    }
    langReader = std::move(table);
    currentLanguage = std::move(language);
    onLanguageChange.Raise(currentLanguage);
}

void LanguageManager::SelectLanguage(const std::string& language) {
    if (language == currentLanguage) return;
    Services::store().SetString(prefsKey, language);
    LoadingScreen::LoadScene(kMainMenuScene);
}

}  // namespace ww
