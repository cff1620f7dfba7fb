#pragma once

// One visit of the tools screen.
void Menu();
// Opens the canvas and runs the main screen until "EXIT"; returns the exit status.
int plotgraphMain();
