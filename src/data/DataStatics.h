#pragma once
namespace rs {
// Clears the static data side: the loaded tables, their holder and the string lookup.
void ResetDataStatics();
}  // namespace rs
