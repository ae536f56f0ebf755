// Decimal text of a 64-bit float as the ad service's log lines print it: the runtime's default double
// formatting (up to 15 significant digits, no trailing zeros, scientific "1E+15" / "1E-05" from 1e15
// up and below 1e-4): 10 -> "10", 0.5 -> "0.5". Pure; callable from anywhere.
#pragma once

#include <string>

namespace game {

std::string defaultDoubleText(double value);

}  // namespace game
