// The browser build's canvas against plotgraph-headless's frames, pixel for pixel: the main
// and tools screens, a plot of the function and one of its derivative (the plot's pause and
// the thank-you box) by the program with threads and the single-threaded one, and an error
// box.
"use strict";

const assert = require("assert");
const path = require("path");
const { test } = require("node:test");
const { readPng, difference } = require("./png.js");
const { at, folder, both, frameNames } = require("./support.js");

// Every frame and the final picture of the two runs are equal; returns the frame count.
function samePictures(r) {
  assert.strictEqual(r.web.status, r.headless.status, "status; driver stderr: " + r.web.err);
  assert.strictEqual(r.web.out, r.headless.out);
  const names = frameNames(r.headless.dir);
  assert.deepStrictEqual(frameNames(r.web.dir), names);
  for (const name of names.map((n) => path.join("frames", n)).concat(["final.png"])) {
    const d = difference(readPng(path.join(r.web.dir, name)), readPng(path.join(r.headless.dir, name)));
    assert.strictEqual(d, null, name + ": " + d);
  }
  return names.length;
}

test("main screen and tools screen, waiting for a press", () => {
  for (const [name, clicks] of [
    ["main-screen", []],
    ["tools-screen", [at.menu]],
  ]) {
    const r = both(folder(name), { clicks, final: true });
    assert.strictEqual(r.web.status, 3, name);
    samePictures(r);
  }
});

test("plot of sin(x) over [-10, 10] and of its derivative, with threads and without", () => {
  for (const threads of ["yes", "no"]) {
    for (const [name, choice] of [
      ["plot-function", at.plotFunction],
      ["plot-derivative", at.plotDerivative],
    ]) {
      const what = name + (threads === "yes" ? " with threads" : " single-threaded");
      const r = both(folder(name + "-threads-" + threads), {
        clicks: [at.menu, at.graphPlotter, choice, at.ok, at.exit],
        input: "sin(x)\n-10\n10\n",
        frames: true,
        final: true,
        threads,
      });
      assert.strictEqual(r.web.status, 0, what);
      assert.strictEqual(samePictures(r), 2, what + ": the plot's pause and the thank-you box");
    }
  }
});

test("error box of a function outside its domain", () => {
  const r = both(folder("error-box"), {
    clicks: [at.menu, at.integrator, at.ok, at.exit],
    input: "log(x)\n-1\n1\nx\n0\n1\n",
    frames: true,
    final: true,
  });
  assert.strictEqual(r.web.status, 0);
  assert.match(r.web.out, /PLEASE CHECK YOUR DOMAIN AND GIVE A PROPER DOMAIN !!!/);
  assert.strictEqual(samePictures(r), 1);
});
