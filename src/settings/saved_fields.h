#pragma once
// The saved settings' field lists: fields joined with ":" and usually ended
// by one ("True:False:"). Readers take the fields by position; the empty
// piece after the last ":" is not a field, and a list missing its closing
// ":" still gives its last field.
#include <cctype>
#include <string>
#include <vector>

namespace ww {

inline std::vector<std::string> SavedFields(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t at = text.find(':'); at != std::string::npos; at = text.find(':', start)) {
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    if (start < text.size()) fields.push_back(text.substr(start));
    return fields;
}

// "True" or "False" as the standard conversion writes them, read in any case;
// a missing field (index past the end) or any other text is false.
inline bool SavedBool(const std::vector<std::string>& fields, std::size_t index) {
    if (index >= fields.size()) return false;
    std::string text = fields[index];
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text == "true";
}

}  // namespace ww
