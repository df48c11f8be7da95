#pragma once
// The saved text form of a date and time, "dd/MM/yyyy - hh:mm:ss" (hour on the 12-hour dial,
// no morning/afternoon marker), written and read the same way whatever the device's language.
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock/DateTime.h"

namespace rs::DateText {

std::string Format(const DateTime& t);
// None unless the text has exactly that form and names a real calendar date.
std::optional<DateTime> Parse(std::string_view text);

}  // namespace rs::DateText
