// STUB
#include "precise_value.h"

#include <cmath>

template <class Real>
Bounded<Real> preciseValue(const FunctionProgram& f, double x) {
    double e = 0;
    const double v = f.value(x, e);
    return {Real(v), Real(e)};
}
template Bounded<Wide> preciseValue<Wide>(const FunctionProgram&, double);
template Bounded<Wider> preciseValue<Wider>(const FunctionProgram&, double);

Known knownValue(const FunctionProgram& f, double x, int) {
    double e = 0;
    const double v = f.value(x, e);
    return {v, e};
}
