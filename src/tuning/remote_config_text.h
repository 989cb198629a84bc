#pragma once
// A label that shows a remote configuration value in place of a placeholder
// ("Invite a friend and win {n} diamonds"). It waits for the service's first
// answer; a key the service does not hold shows 0 (INT, FLOAT) or nothing
// (STRING), whatever the tuning table's default for that key is.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace ww {

class RemoteConfigText : public Component {
public:
    enum varType { STRING = 0, INT = 1, FLOAT = 2 };

    std::string stringToReplace;
    std::string remoteConfigString;
    varType type = STRING;

    void Start() override;

    // The remote value of `key` read as `kind`, as text: numbers in their
    // shortest round-trip form ("3", "1.25"); an unknown kind gives "".
    static std::string ValueText(const std::string& key, int kind);
    // `text` with every occurrence of `placeholder` replaced by `value`; an
    // empty placeholder replaces nothing.
    static std::string ReplaceAll(std::string text, const std::string& placeholder,
                                  const std::string& value);

private:
    Routine ShowValue();
};

}  // namespace ww
