// The baseline of scripts/compare-integral: the integrator's sum of sin(x)*cos(x) over [0, 1]
// done with muparser in a process of its own. It parses the text once and then samples it
// exactly as the integrator samples the typed function: 1,000,001 points u = a + i*m, each
// checked, each carrying the full step width m.
#include <muParser.h>

#include <cmath>
#include <iostream>

int main() {
    double u = 0;
    mu::Parser parser;
    parser.DefineVar("x", &u);
    parser.SetExpr("sin(x)*cos(x)");

    const double a = 0, b = 1;
    const double q = 1000000;
    const double m = (b - a) / q;
    double sumi = 0;
    for (double i = 0; i <= q; i += 1) {
        u = a + i * m;
        const double v = parser.Eval();
        if (std::isnan(v) || std::isinf(v)) {
            std::cout << "PLEASE CHECK YOUR DOMAIN AND GIVE A PROPER DOMAIN !!!\n";
            return 1;
        }
        sumi = sumi + v * m;
    }
    std::cout << "Integral of the given function is :" << sumi << '\n';
    return 0;
}
