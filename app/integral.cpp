// The integral as a Riemann sum whose samples stay within [a, b].
#include "integral.h"

Result integral(const TypedFunction& f, double a, double b, WorkerPool& pool) {
    IntegralSum sum(a, b);
    return sumOverPoints(f, sum, pool);
}
