// The graph plotter.
#pragma once

#include "plot_samples.h"

// The plot of the function, or of its derivative, over typed whole-number limits: the console
// prompt box, the function and the limits, the samples, then the drawing and its pause. The
// plot choice screen gives the mode from its press.
void Graphplotter(PlotMode mode);
