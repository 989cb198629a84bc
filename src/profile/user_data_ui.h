#pragma once
// The statistics panel: three labels showing "<title>: -" until the match
// statistics are loaded, then "<title>: <count>".
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/widgets.h"

namespace ww {

class UserData_UI : public Component {
public:
    Ref<Text> matchesWonText;
    Ref<Text> matchesLostText;
    Ref<Text> enemiesKilledText;

    void Start() override;

private:
    Routine ShowWhenLoaded();

    std::string wonTitle_, lostTitle_, killedTitle_;
};

}  // namespace ww
