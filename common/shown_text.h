// Text from outside the program (a path, an argument, a file's content, a typed line) as a
// message shows it: a control character would drive the terminal it is written to (ESC [ ? 2
// 5 l hides the cursor), so each is written out as \xHH instead. C1 controls in UTF-8 too;
// other bytes, UTF-8 text among them, are kept as they are.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

inline std::string shownText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    const auto escape = [&shown](unsigned char byte) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", byte);
        shown += hex;
    };
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto byte = static_cast<unsigned char>(text[k]);
        if (byte < 0x20 || byte == 0x7f) {
            escape(byte);
        } else if (byte == 0xc2 && k + 1 < text.size() &&
                   static_cast<unsigned char>(text[k + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[k + 1]) <= 0x9f) {
            escape(byte);
            escape(static_cast<unsigned char>(text[++k]));
        } else {
            shown += text[k];
        }
    }
    return shown;
}
