// The buttons' press positions for the JavaScript tests and scripts, from the list the build
// writes (presses.txt in the build tree, made from app/screens.h and app/widgets.h):
// readPresses(file).MENU is "600,200", as --clicks takes it, and MENU_SIZE its "W,H".
"use strict";

const fs = require("fs");

function readPresses(file) {
  return Object.fromEntries(
    fs
      .readFileSync(file, "ascii")
      .split("\n")
      .filter((line) => line.includes("=") && !line.startsWith("#"))
      .map((line) => line.split("="))
  );
}

module.exports = { readPresses };
