// The page as a person uses it: real time, presses on a canvas scaled by the page's CSS, the
// function and numbers typed into the console panel, the end of the program. A screenshot of
// a plot is saved as plotgraph-web.png in the work folder (the README shows a copy).
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const { test, before, after } = require("node:test");
const web = require("../../web/browser.js");
const { serve } = require("../../web/serve.js");
const { readPng, difference, pixel } = require("./png.js");
const { site, headless, at, folder, run } = require("./support.js");

let server;
let chromium;

before(async () => {
  server = await serve(site);
  chromium = await web.launch(web.loadPuppeteer("page.test.js"));
});

after(async () => {
  if (chromium) await chromium.close();
  if (server) server.close();
});

async function open(viewport) {
  const page = await chromium.browser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  // exit() reaches the page as a thrown ExitStatus: the program's normal end.
  page.on("pageerror", (e) => {
    if (!/ExitStatus/.test(e.message)) errors.push(e.message);
  });
  await page.goto("http://127.0.0.1:" + server.address().port + "/plotgraph.html");
  page.errors = errors;
  return page;
}

const state = (page) => page.evaluate(() => window.plotgraphPage.state());

// The canvas as it is shown, as a decoded picture (saved as name in dir).
async function canvasPicture(page, dir, name) {
  const url = await page.evaluate(async () => {
    await new Promise((resolve) => requestAnimationFrame(resolve));
    return document.getElementById("window").toDataURL("image/png");
  });
  const file = path.join(dir, name);
  fs.writeFileSync(file, Buffer.from(url.split(",")[1], "base64"));
  return readPng(file);
}

// A press as a person makes it: the mouse over the scaled canvas at a window position.
async function press(page, position) {
  const [x, y] = position.split(",").map(Number);
  await page.waitForFunction(() => window.plotgraphPage.state().waitingForPress, { timeout: 60000, polling: 10 });
  const box = await page.$eval("#window", (c) => {
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / c.width };
  });
  await page.mouse.click(box.left + (x + 0.5) * box.scale, box.top + (y + 0.5) * box.scale);
}

async function typeLine(page, text) {
  await page.waitForFunction(() => window.plotgraphPage.state().waitingForLine, { timeout: 60000, polling: 10 });
  await page.type("#console-input", text);
  await page.keyboard.press("Enter");
}

const panelText = (page, kind) =>
  page.$$eval("#console-output span", (spans, k) => spans.filter((s) => s.dataset.kind === k).map((s) => s.textContent).join(""), kind);

const isRed = (p) => p[0] === 255 && p[1] === 0 && p[2] === 0;

test("title and heading, a scaled canvas, the integrator typed in the panel, EXIT", async () => {
  const dir = folder("page-integrator");
  const page = await open({ width: 800, height: 1000 });
  assert.strictEqual(await page.title(), "PLOT GRAPH");
  assert.strictEqual(await page.$eval("h1", (h) => h.textContent), "PLOT GRAPH");
  const size = await page.$eval("#window", (c) => [c.width, c.height, c.getBoundingClientRect().width]);
  assert.deepStrictEqual(size.slice(0, 2), [1200, 600]);
  assert.ok(size[2] < 1000, "the canvas is shown smaller than its pixels: " + size[2]);

  await press(page, at.menu);
  await press(page, at.integrator);
  await press(page, at.ok);
  for (const line of ["x*x", "0", "1"]) await typeLine(page, line);
  await press(page, at.exit);
  await page.waitForFunction(() => window.plotgraphPage.state().exitStatus !== null, { timeout: 60000 });

  assert.strictEqual((await state(page)).exitStatus, 0);
  assert.strictEqual(
    await panelText(page, "stdout"),
    "\n\nYOU CHOSE THE INTEGRATOR !\n\nENTER THE FUNCTION :\n\n" +
      "Enter the Lower Limit 'a' :\nEnter the Upper Limit 'b' :\n" +
      "Integral of the given function is :0.333334\n\nTHANKYOU FOR USING OUR PROGRAM!\n\n"
  );
  assert.strictEqual(await panelText(page, "typed"), "x*x\n0\n1\n");
  assert.match(await panelText(page, "note"), /PLOT GRAPH has ended \(EXIT\)\. To start over, reload the page\./);
  assert.strictEqual(await page.$eval("#console-output button", (b) => b.textContent), "Start over");
  assert.strictEqual(await page.$eval("#console-input", (i) => i.disabled), true);
  await canvasPicture(page, dir, "after-exit.png");
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test("pauses take real time: the error box stays while the program waits", async () => {
  const dir = folder("page-error-box");
  const page = await open({ width: 1280, height: 1400 });
  await press(page, at.menu);
  await press(page, at.calculator);
  await press(page, at.ok);
  await typeLine(page, "log(x)");
  await typeLine(page, "-1");
  await page.waitForFunction(
    () => document.getElementById("console-output").textContent.includes("PLEASE CHECK THE POINT"),
    { timeout: 60000 }
  );
  const shown = await canvasPicture(page, dir, "error-box.png");
  assert.ok(isRed(pixel(shown, 400, 300)), "the red error box is shown");
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const later = await canvasPicture(page, dir, "error-box-later.png");
  assert.ok(isRed(pixel(later, 400, 300)), "the error box is still there a second later");
  assert.strictEqual((await state(page)).waitingForPress, false);
  // Then the main screen comes back and waits for a press.
  await page.waitForFunction(() => window.plotgraphPage.state().waitingForPress, { timeout: 60000 });
  await page.close();
});

test("a plot on the page equals plotgraph-headless's frame; screenshot", async () => {
  const dir = folder("page-plot");
  const clicks = [at.menu, at.graphPlotter, at.plotFunction, at.ok];
  const lines = ["sin(x)", "-10", "10"];
  const reference = run(headless, ["--clicks", clicks.join(" ") + " " + at.exit, "--frames", path.join(dir, "headless")], lines.join("\n") + "\n");
  assert.strictEqual(reference.status, 0, reference.err);

  const page = await open({ width: 1640, height: 700 });
  for (const p of clicks) await press(page, p);
  for (const line of lines) await typeLine(page, line);
  await page.waitForFunction(
    () => document.getElementById("console-output").textContent.includes("YOUR GRAPH IS BEIING PLOTTED"),
    { timeout: 60000 }
  );
  // The plot's pause: the program sleeps and the page stays responsive.
  await new Promise((resolve) => setTimeout(resolve, 300));
  const shown = await canvasPicture(page, dir, "plot.png");
  const d = difference(shown, readPng(path.join(dir, "headless", "0001.png")));
  assert.strictEqual(d, null, "the canvas against the headless frame: " + d);
  await page.screenshot({ path: path.join(dir, "..", "plotgraph-web.png") });
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});
