/*
 * Lets snprintf round the value to 15 significant digits in scientific form, then splits that text
 * into sign, digits and exponent and lays the digits out again.
 */
#include "game/ads/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game {

std::string defaultDoubleText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero ends here too, since it compares equal to 0, so it loses its sign.
    if (value == 0) return "0";

    // 15 significant digits: d.dddddddddddddde±X
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", value);
    std::string s(buf);
    bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    size_t e = s.find('e');
    int exponent = std::atoi(s.c_str() + e + 1);
    // 1234.5 prints as 1.23450000000000e+03: the exponent is 3 and the digits are 12345 once the
    // trailing zeros go.
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -4) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char ex[16];
        std::snprintf(ex, sizeof ex, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + ex;
    }
    // For 0.05 the exponent is -2, which puts one zero between the point and the digit 5.
    if (exponent < 0) return out + "0." + std::string(size_t(-exponent - 1), '0') + digits;
    size_t intDigits = size_t(exponent) + 1;
    if (digits.size() <= intDigits) return out + digits + std::string(intDigits - digits.size(), '0');
    return out + digits.substr(0, intDigits) + "." + digits.substr(intDigits);
}

}  // namespace game
