// The four computing tools of the tools screen.
#pragma once

void integrator();
void differentiator();
void arcLengthFinder();
void calculator();
