// The "PLOT GRAPH" window, in pixels; every screen and the plot are laid out for it.
#pragma once

inline constexpr int kWindowWidth = 1200;
inline constexpr int kWindowHeight = 600;
