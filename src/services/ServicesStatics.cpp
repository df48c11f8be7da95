/*
 * Returns the services to their starting state by calling each class's own reset in turn.
 */
#include "services/ServicesStatics.h"

#include "services/AdsManager.h"
#include "services/RemoteConfig.h"
#include "services/RemoteConfigFetch.h"

namespace rs {

void ResetServicesStatics() {
    AdsManager::ResetStatics();
    RemoteConfig::ResetStatics();
    RemoteConfigFetch::ResetStatics();
}

}  // namespace rs
