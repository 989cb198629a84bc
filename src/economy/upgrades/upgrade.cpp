/*
 * Hands an upgrade's event pairs on to the analytics service.
 */
#include "economy/upgrades/upgrade.h"

namespace ww {

void Upgrade::SendAnalitcs(std::vector<AnalyticsParameter> eventData) const {
    Services::analytics().LogEvent(analitcsEventName, std::move(eventData));
}

}  // namespace ww
