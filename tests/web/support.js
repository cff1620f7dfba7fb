// What the browser tests share: the programs they compare, where they write, and runs of
// plotgraph-headless and plotgraph-web-driver with the same arguments and input.
"use strict";

const fs = require("fs");
const path = require("path");
const { spawnSync } = require("child_process");
const { readPresses } = require("../support/presses.js");

const root = path.resolve(__dirname, "..", "..");
const site = process.env.PLOTGRAPH_WEB_SITE || path.join(root, "build-web", "bin");
const headless = process.env.PLOTGRAPH_HEADLESS || path.join(root, "build", "bin", "plotgraph-headless");
const driver = path.join(root, "scripts", "plotgraph-web-driver");
const work = process.env.PLOTGRAPH_WEB_WORK || path.join(root, "build", "web-tests");

// Window positions of the buttons ("X,Y", as --clicks takes them), from the build's press list.
const presses = readPresses(process.env.PLOTGRAPH_PRESSES || path.join(root, "build", "presses.txt"));
const at = {
  menu: presses.MENU,
  exit: presses.EXIT,
  graphPlotter: presses.GRAPH_PLOTTER,
  integrator: presses.INTEGRATOR,
  calculator: presses.CALCULATOR,
  plotFunction: presses.PLOT_FUNCTION,
  plotDerivative: presses.PLOT_DERIVATIVE,
  ok: presses.OK,
};

// A fresh, empty folder for one test.
function folder(name) {
  const dir = path.join(work, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

// Runs program with args and the console input; { status, out, err }.
function run(program, args, input) {
  const r = spawnSync(program, args, { input, encoding: "utf8", timeout: 300000 });
  if (r.error) throw r.error;
  return { status: r.status, out: r.stdout, err: r.stderr };
}

// The same run through plotgraph-headless and plotgraph-web-driver, each with its own frames
// folder and final picture under dir (headless/ and web/) when asked for; threads "yes" or
// "no" has the page run the program with threads or the single-threaded one.
function both(dir, { clicks = [], input = "", frames = false, final = false, extra = [], threads = null }) {
  const results = {};
  for (const [name, program] of [
    ["headless", headless],
    ["web", driver],
  ]) {
    const args = ["--clicks", clicks.join(" ")];
    const out = path.join(dir, name);
    if (frames) args.push("--frames", path.join(out, "frames"));
    if (final) args.push("--final", path.join(out, "final.png"));
    if (name === "web") args.push("--site", site);
    if (name === "web" && threads) args.push("--threads", threads);
    fs.mkdirSync(out, { recursive: true });
    results[name] = { ...run(program, args.concat(extra), input), dir: out };
  }
  return results;
}

function frameNames(dir) {
  const frames = path.join(dir, "frames");
  return fs.existsSync(frames) ? fs.readdirSync(frames).filter((f) => f.endsWith(".png")).sort() : [];
}

module.exports = { root, site, headless, driver, work, presses, at, folder, run, both, frameNames };
