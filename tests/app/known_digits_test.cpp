// Printing only the digits an error bound supports: six where they are known (the console's
// own format, unchanged), fewer where fewer are, 0 where zero lies within the bound, nothing
// where not one digit is known.
#include "known_digits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(KnownDigits, EveryDigitShownIsKnown) {
    const struct {
        double value, error;
        const char* shown;
    } cases[] = {
        {1.0 / 3, 1e-16, "0.333333"},         // six known: the default format
        {0.5, 0, "0.5"},                      // exact
        {1e6, 1e-10, "1e+06"},                //
        {-2.5, 1e-12, "-2.5"},                //
        {1.20003e-12, 3e-17, "1.2e-12"},      // two known: 1.2000e-12 is 1.2e-12 in the format
        {1.234565e-12, 2e-18, "1.2346e-12"},  // the sixth digit's rounding is not sure
        {0.5000005, 1e-16, "0.5"},            // on the sixth digit's rounding edge: five
        {1.66654e-19, 1e-22, "1.67e-19"},     //
        {-9.9e-20, 4e-15, "0"},               // within the bound of zero
        {0, 0, "0"},                          //
        {1.5, 0.2, ""},                       // [1.3, 1.7] rounds to 1 and to 2
        {3.0, kInf, ""},                      // nothing is known
        {3.0, std::nan(""), ""},              //
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " +- " << c.error);
        EXPECT_EQ(knownDigits(c.value, c.error), c.shown);
    }
}

TEST(KnownDigits, SixDigitsKnownOnlyWhereEveryValueWithinTheBoundRoundsAlike) {
    EXPECT_TRUE(sixDigitsKnown(1.0 / 3, 1e-15));
    EXPECT_FALSE(sixDigitsKnown(1.0 / 3, 1e-6));
    // 0.1234565 lies on the sixth digit's rounding edge: the smallest bound crosses it.
    EXPECT_FALSE(sixDigitsKnown(0.1234565, 1e-12));
    EXPECT_FALSE(sixDigitsKnown(1.0, kInf));
}

}  // namespace
