/*
 * Writes a remotely configured value into a label once. Start launches a routine that keeps the
 * label's text as a template, waits for the downloader, then writes the template back with the
 * placeholder swapped. ValueText and ReplaceAll are static and use no component state.
 */
#include "tuning/remote_config_text.h"

#include <charconv>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/ui/widgets.h"
#include "profile/translated_text.h"
#include "profile/translated_text_mesh.h"
#include "tuning/remote_config_downloader.h"

namespace ww {

void RemoteConfigText::Start() {
    StartCoroutine(ShowValue());
}

Routine RemoteConfigText::ShowValue() {
    // A translated label fills itself when it starts: let it go first, so the
    // placeholder is looked for in the translated text. Both translating
    // components write the same label.
    if (GetComponent<TranslatedText>() || GetComponent<TranslatedTextMesh>()) co_await NextFrame();
    Ref<Text> label(GetComponent<Text>());
    if (!label) {
        Log::Warning("RemoteConfigText on '" + name() + "' has no text label");
        co_return;
    }
    // Copied before the wait, so anything written to the label in the meantime is overwritten by
    // the result.
    std::string original = label->text;
    co_await WaitUntil([] { return RemoteConfigDownloader::IsReady(); });
    if (!label) co_return;  // the label went away while waiting
    label->text = ReplaceAll(original, stringToReplace, ValueText(remoteConfigString, type));
}

std::string RemoteConfigText::ValueText(const std::string& key, int kind) {
    switch (kind) {
        case FLOAT: {
            char text[32];
            auto [end, error] =
                std::to_chars(text, text + sizeof text, RemoteConfigDownloader::GetFloat(key));
            // to_chars adds no terminating zero, so the string is built from the range it reports.
            return error == std::errc() ? std::string(text, end) : std::string("0");
        }
        case INT:
            return std::to_string(RemoteConfigDownloader::GetInt(key));
        case STRING:
            return RemoteConfigDownloader::GetString(key);
        default:
            return "";
    }
}

std::string RemoteConfigText::ReplaceAll(std::string text, const std::string& placeholder,
                                         const std::string& value) {
    if (placeholder.empty()) return text;
    // The search resumes after the inserted value, so a value containing the placeholder cannot
    // loop forever. With "{n} of {n}" and "25", the first hit is at 0 and the next search starts
    // at 2.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

}  // namespace ww
