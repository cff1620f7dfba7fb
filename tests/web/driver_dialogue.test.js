// The browser build through plotgraph-web-driver against plotgraph-headless: the same console
// transcripts, exit statuses and final pictures for the integrator and the calculator, the
// end of console input, bad usage and an image that cannot be written.
"use strict";

const assert = require("assert");
const path = require("path");
const { test } = require("node:test");
const { readPng, difference } = require("./png.js");
const { at, folder, both, run, driver, site } = require("./support.js");

const THANKS = "THANKYOU FOR USING OUR PROGRAM!\n\n";

function sameEnd(r) {
  assert.strictEqual(r.web.status, r.headless.status, "status; driver stderr: " + r.web.err);
  assert.strictEqual(r.web.out, r.headless.out);
  assert.strictEqual(r.web.err === "", r.headless.err === "", "stderr: " + r.web.err);
  const final = difference(
    readPng(path.join(r.web.dir, "final.png")),
    readPng(path.join(r.headless.dir, "final.png"))
  );
  assert.strictEqual(final, null, "final pictures: " + final);
}

test("integrator: refused limits asked again, the integral, EXIT", () => {
  const r = both(folder("integrator"), {
    clicks: [at.menu, at.integrator, at.ok, at.exit],
    input: "x*x\n0.2\n0.7\n0\n1\n",
    final: true,
  });
  sameEnd(r);
  assert.strictEqual(r.web.status, 0);
  assert.strictEqual(
    r.web.out,
    "\n\nYOU CHOSE THE INTEGRATOR !\n\nENTER THE FUNCTION :\n\n" +
      "Enter the Lower Limit 'a' :\nEnter the Upper Limit 'b' :\n" +
      "!!!  Are you Kidding  !!!\n\nTry Again\n\n" +
      "Enter the Lower Limit 'a' :\nEnter the Upper Limit 'b' :\n" +
      "Integral of the given function is :0.333334\n\n" +
      THANKS
  );
});

test("calculator: a value, then a point outside the domain with its error box", () => {
  const r = both(folder("calculator"), {
    clicks: [at.menu, at.calculator, at.ok, at.menu, at.calculator, at.ok, at.exit],
    input: "x^2+1\n3\nlog(x)\n-1\n",
    final: true,
    frames: true,
  });
  sameEnd(r);
  assert.strictEqual(r.web.status, 0);
  assert.match(r.web.out, /Value of function at point : 3  is:  10\n\n/);
  assert.match(r.web.out, /PLEASE CHECK THE POINT AND GIVE A PROPER ONE !!!\n\nValue of function at point : -1  is:  nan\n/);
  assert.ok(r.web.out.endsWith(THANKS));
});

test("the end of console input ends the run with status 4, with threads and without", () => {
  for (const threads of ["yes", "no"]) {
    const r = both(folder("end-of-input-threads-" + threads), {
      clicks: [at.menu, at.integrator, at.ok],
      input: "x\n0\n",
      final: true,
      threads,
    });
    sameEnd(r);
    assert.strictEqual(r.web.status, 4, threads);
    assert.notStrictEqual(r.web.err, "", threads);
  }
});

// The workers take the samples that need wider precision, with Boost's constants (pi here)
// made on each of them.
test("an integral that cancels, taken again in wider precision on the workers", () => {
  const r = both(folder("wider-on-workers"), {
    clicks: [at.menu, at.integrator, at.ok, at.exit],
    input: "sin(x)^2+cos(x)^2-1\n0\n1\n",
    final: true,
    threads: "yes",
  });
  sameEnd(r);
  assert.strictEqual(r.web.status, 0);
  assert.match(r.web.out, /Integral of the given function is :0\n/);
});

test("an unfinished last line and a line with a control character reach the program as bytes", () => {
  const r = both(folder("raw-lines"), {
    clicks: [at.menu, at.integrator, at.ok, at.exit],
    input: "x\t\n0\n1",
    final: true,
  });
  sameEnd(r);
});

test("bad usage: status 2, a message on stderr, nothing on stdout", () => {
  for (const args of [
    ["--bogus"],
    ["--clicks"],
    ["--clicks", "600;200"],
    ["--clicks", `${at.menu} 70000,1`],
    ["--clicks-file", "/dev/null/presses"],
    ["--final", ""],
    ["--threads", "maybe"],
  ]) {
    const r = run(driver, args.concat(["--site", site]), "");
    assert.strictEqual(r.status, 2, args.join(" "));
    assert.strictEqual(r.out, "", args.join(" "));
    assert.notStrictEqual(r.err, "", args.join(" "));
  }
});

test("--help describes the options, --version names the project's version", () => {
  const r = run(driver, ["--help"], "");
  assert.strictEqual(r.status, 0);
  for (const option of ["--clicks", "--clicks-file", "--frames", "--final", "--site", "--threads", "--version"]) assert.ok(r.out.includes(option), option);
  const v = run(driver, ["--version"], "");
  assert.strictEqual(v.status, 0);
  assert.match(v.out, /^plotgraph-web-driver [0-9]+\.[0-9]+\.[0-9]+\n$/);
});

test("an image that cannot be written: status 5 before the dialogue starts, named on stderr", () => {
  for (const [option, file] of [
    ["--final", "/dev/null/end.png"],
    ["--frames", "/dev/null/frames"],
  ]) {
    const r = run(driver, ["--clicks", at.exit, option, file, "--site", site], "x\n");
    assert.strictEqual(r.status, 5, option);
    assert.strictEqual(r.out, "", option);
    assert.ok(r.err.includes(file), option);
  }
});
