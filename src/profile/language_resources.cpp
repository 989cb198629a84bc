/*
 * Turns a resource name into a path under the current data folder, reads that file whole and logs
 * each distinct failure message once. Load asks FileOf, which asks directory, so a SetDirectory
 * counts from the next Load on, while a TextResource already returned keeps its old path. The
 * folder override and the set of logged messages are shared by all callers, without a lock.
 */
#include "profile/language_resources.h"

#include <fstream>
#include <set>
#include <sstream>

#include "platform/data/game_data.h"
#include "platform/engine/log.h"

namespace ww {
namespace {

std::filesystem::path& DirectoryOverride() {
    static std::filesystem::path path;
    return path;
}

std::set<std::string>& Reported() {
    static std::set<std::string> messages;
    return messages;
}

}  // namespace

std::filesystem::path LanguageResources::directory() {
    const auto& custom = DirectoryOverride();
    return custom.empty() ? GameData::Root() : custom;
}

void LanguageResources::SetDirectory(std::filesystem::path directory) {
    DirectoryOverride() = std::move(directory);
}

std::filesystem::path LanguageResources::FileOf(std::string_view resourceName) {
    return directory() / (std::string(resourceName) + ".xml");
}

std::optional<TextResource> LanguageResources::Load(std::string_view resourceName) {
    TextResource resource{std::string(resourceName), FileOf(resourceName), {}};
    std::ifstream in(resource.file, std::ios::binary);
    if (!in) {
        ReportOnce("text resource " + resource.name + ": cannot open " + resource.file.string());
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file sets the fail bit of `bytes`, not of `in`, so it still loads, with an empty
    // text.
    if (in.bad()) {
        ReportOnce("text resource " + resource.name + ": cannot read " + resource.file.string());
        return std::nullopt;
    }
    resource.text = std::move(bytes).str();
    return resource;
}

void LanguageResources::ReportOnce(const std::string& message) {
    if (Reported().insert(message).second) Log::Error(message);
}

void LanguageResources::ForgetReports() {
    Reported().clear();
}

}  // namespace ww
