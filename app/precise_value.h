// STUB: replaced by the real one when it lands.
#pragma once

#include <boost/multiprecision/cpp_bin_float.hpp>

#include "evaluator.h"

using Wide = boost::multiprecision::number<boost::multiprecision::cpp_bin_float<50>,
                                           boost::multiprecision::et_off>;
using Wider = boost::multiprecision::number<boost::multiprecision::cpp_bin_float<400>,
                                            boost::multiprecision::et_off>;
template <class Real>
struct Bounded {
    Real value;
    Real error;
};
template <class Real>
Bounded<Real> preciseValue(const FunctionProgram& f, double x);
struct Known {
    double value;
    double error;
};
Known knownValue(const FunctionProgram& f, double x, int digits = 6);
