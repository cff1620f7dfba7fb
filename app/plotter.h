// The graph plotter, and the check of an interval's limits that the tools share.
#pragma once

#include "screens.h"

// The plot of the function (or its derivative, chosen by sel) over typed whole-number limits.
void Graphplotter();
// 0 when A < B; otherwise prints why and gives -1.
int verifylimits(int A, int B);
