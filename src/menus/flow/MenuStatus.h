#pragma once
// What the menu scene tells scripts and bug reports: the menu's state ("Start" or "Level"), the
// panels open over it, and each level button with its state ("passed", "current", "locked") and
// stars (and why a level cannot open, when it cannot).
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace rs::MenuStatus {

// The menu machine's state; empty outside the menu scene.
std::string State();
// {"menu":…,"panels":[…],"levels":[{"n":1,"state":"current","stars":0},…]} as JSON text.
std::string Json();

}  // namespace rs::MenuStatus
