"""The buttons' press positions for the Python tests and scripts, from the list the build writes
(presses.txt in the build tree, made from app/screens.h and app/widgets.h). The tests that
CTest runs find it in the environment, PLOTGRAPH_PRESSES.

    presses = load(path)     or load(), from PLOTGRAPH_PRESSES
    presses["MENU"]          -> (600, 200), the middle of "  MENU  "
    presses["MENU_SIZE"]     -> (300, 60), its width and height
    clicks(presses, "MENU", "GRAPH_PLOTTER") -> "600,200 600,100", as --clicks takes them
"""


import os


def load(path=None):
    if path is None:
        path = os.environ.get("PLOTGRAPH_PRESSES")
        if not path:
            raise RuntimeError("PLOTGRAPH_PRESSES must name the build's presses.txt")
    presses = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, _, value = line.partition("=")
            x, _, y = value.partition(",")
            presses[name] = (int(x), int(y))
    return presses


def clicks(presses, *names):
    return " ".join("%d,%d" % presses[name] for name in names)
