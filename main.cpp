#include "menu.h"

int main() { return plotgraphMain(); }
