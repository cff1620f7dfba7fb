"""The buttons' press positions for the Python tests and scripts, from the list the build writes
(presses.txt in the build tree, made from app/screens.h and app/widgets.h).

    presses = load(path)
    presses["MENU"]          -> (600, 200), the middle of "  MENU  "
    presses["MENU_SIZE"]     -> (300, 60), its width and height
    clicks(presses, "MENU", "GRAPH_PLOTTER") -> "600,200 600,100", as --clicks takes them
"""


def load(path):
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
