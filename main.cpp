// plotgraph: the calculus tool on the SDL2 window, with its dialogue on the console.
#include <cstdlib>
#include <iostream>
#include <string>

#include "menu.h"

int main(int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg != "--scale" && arg.rfind("--scale=", 0) != 0) {
            std::cerr << "plotgraph: unknown option \"" << arg << "\"" << std::endl;
            return 2;
        }
        const std::string scale = arg != "--scale" ? arg.substr(8) : k + 1 < argc ? argv[++k] : "";
        if (scale.empty()) {
            std::cerr << "plotgraph: --scale needs a value" << std::endl;
            return 2;
        }
        // The window reads its scale from the environment and says what a scale may be.
        setenv("PLOTGRAPH_SCALE", scale.c_str(), 1);
    }
    return plotgraphMain();
}
