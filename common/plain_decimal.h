// A number typed as an option's value: digits, with a decimal point and more digits if need be.
#pragma once

#include <cstdlib>
#include <string>

// The value of text when it is such a number: no sign, exponent, spaces or bare dot (what
// strtod would also take is refused first). False, with value untouched, otherwise.
inline bool readPlainDecimal(const std::string& text, double& value) {
    auto digits = [](const std::string& s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    };
    const std::size_t dot = text.find('.');
    if (!digits(text.substr(0, dot))) return false;
    if (dot != std::string::npos && !digits(text.substr(dot + 1))) return false;
    value = std::strtod(text.c_str(), nullptr);
    return true;
}
