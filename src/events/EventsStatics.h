#pragma once
namespace rs {
// Forgets the event bus and the deferred-work scheduler (their objects die with the world).
void ResetEventsStatics();
}  // namespace rs
