// The integral as a Riemann sum whose samples stay within [a, b].
#include "integral.h"

Result integral(const FunctionOfX& f, double a, double b) {
    IntegralSum sum(a, b);
    return sumOverPoints(f, sum);
}
