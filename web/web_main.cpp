// plotgraph in the browser. The program ends with exit(): a value returned from a main that
// has yielded to the browser would reach nobody, and the page shows the status.
#include <cstdlib>

#include "menu.h"

int main() { std::exit(plotgraphMain()); }
