#pragma once
namespace rs {
// A fresh world for tests and tools: the engine layer reset, and every game manager's static
// instance and static state cleared.
void FreshWorld();
}  // namespace rs
