#pragma once
namespace rs {
// Clears the services side: the advertising policy's state, the house adverts and the remote
// configuration's last result.
void ResetServicesStatics();
}  // namespace rs
