// The typed function put into fun as the console leaves it, for tests and benchmarks that
// set it directly: at most 59 characters, terminated, and the rest cleared so that no earlier
// text lingers.
#pragma once

#include <cstring>

#include "evaluator.h"

namespace support {

inline void setFunctionText(const char* text) {
    std::memset(fun, 0, sizeof fun);
    std::strncpy(fun, text, sizeof fun - 1);
}

}  // namespace support
