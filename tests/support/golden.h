// Whole screens compared with saved pictures in tests/golden/, pixel for pixel.
//
// On a mismatch the test fails, and the actual picture and a picture of the difference are
// written into the build tree, at the paths the failure message gives. With UPDATE_GOLDEN=1
// in the environment the actual picture is written as the golden image instead: run so only
// for a change of the screens that is meant, and look at the new pictures before committing.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "frame.h"

namespace support {

struct GoldenCheck {
    bool matched = false;
    std::string message;  // what was found, and where the pictures were written
};

// Where the pictures are: the golden images, the pictures a mismatch leaves, and whether to
// write the golden images anew.
struct GoldenFiles {
    std::string goldenDir;
    std::string outputDir;
    bool update = false;
};
// tests/golden in the sources, tests/golden in the build tree, UPDATE_GOLDEN=1.
GoldenFiles projectGoldenFiles();

// Compares actual with <goldenDir>/<name>.png (name: letters, digits, '_' and '-'). On a
// mismatch <outputDir>/<name>.actual.png and <name>.diff.png are written; on a match any such
// pictures of an earlier run are removed.
GoldenCheck checkGolden(const Frame& actual, const std::string& name,
                        const GoldenFiles& files = projectGoldenFiles());

// For EXPECT_TRUE / ASSERT_TRUE.
inline ::testing::AssertionResult matchesGolden(const Frame& actual, const std::string& name) {
    const GoldenCheck c = checkGolden(actual, name);
    return (c.matched ? ::testing::AssertionSuccess() : ::testing::AssertionFailure()) << c.message;
}

}  // namespace support
