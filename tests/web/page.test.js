// The page as a person uses it, in one browser: the picture and the console's question in view
// at laptop, desktop and phone sizes; typing that lands in the input line; the keyboard alone
// through the mirrored buttons, as a screen reader sees them; real pauses; the picture pixel for
// pixel against plotgraph-headless at device pixel ratios 1 and 2. A screenshot of the
// 1366 x 768 page with a plot is saved as plotgraph-web.png in the work folder (the README
// shows a copy).
"use strict";

const assert = require("assert");
const fs = require("fs");
const path = require("path");
const { test, before, after } = require("node:test");
const web = require("../../web/browser.js");
const { serve, TYPES } = require("../../web/serve.js");
const { readPng, difference, pixel } = require("./png.js");
const { site, headless, presses, at, folder, run } = require("./support.js");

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

const LAPTOP = { width: 1366, height: 768 };

// A page at viewport; with virtual: true, pauses take no time, and with holds: true a plot's
// hold lasts until the test moves on. What the live regions say is kept in window.said and
// window.described. query adds to the page address.
async function open(viewport, { virtual = false, holds = false, query = "", base = null } = {}) {
  const page = await chromium.browser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  // exit() reaches the page as a thrown ExitStatus: the program's normal end.
  page.on("pageerror", (e) => {
    if (!/ExitStatus/.test(e.message)) errors.push(e.message);
  });
  await page.evaluateOnNewDocument((holds) => {
    window.said = [];
    window.described = [];
    if (holds) window.plotgraphDriver = { pause: (msec) => new Promise((resolve) => msec < 60000 && requestAnimationFrame(() => resolve())) };
    document.addEventListener("DOMContentLoaded", () => {
      for (const [id, list] of [
        ["window-notice", window.said],
        ["window-description", window.described],
      ]) {
        const region = document.getElementById(id);
        new MutationObserver(() => region.textContent && list.push(region.textContent)).observe(region, {
          childList: true,
          characterData: true,
          subtree: true,
        });
      }
    });
  }, holds);
  const search = [virtual ? "clock=virtual" : "", query].filter((q) => q).join("&");
  await page.goto((base || "http://127.0.0.1:" + server.address().port) + "/plotgraph.html" + (search ? "?" + search : ""));
  page.errors = errors;
  return page;
}

const state = (page) => page.evaluate(() => window.plotgraphPage.state());
const waitFor = (page, what) => page.waitForFunction((w) => window.plotgraphPage.state()[w], { timeout: 60000, polling: 10 }, what);
const nextFrame = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));

// A press as a person makes it: the mouse over the scaled canvas at a window position.
async function press(page, position) {
  const [x, y] = position.split(",").map(Number);
  await waitFor(page, "waitingForPress");
  const box = await page.$eval("#window", (c) => {
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / window.plotgraphPage.windowSize().width };
  });
  await page.mouse.click(box.left + (x + 0.5) * box.scale, box.top + (y + 0.5) * box.scale);
}

// Typed on the keyboard wherever the focus is, once the console asks.
async function answer(page, text) {
  await waitFor(page, "waitingForLine");
  await page.keyboard.type(text);
  await page.keyboard.press("Enter");
}

const panelText = (page, kind) =>
  page.$$eval("#console-output span", (spans, k) => spans.filter((s) => s.dataset.kind === k).map((s) => s.textContent).join(""), kind);

const active = (page) => page.evaluate(() => (document.activeElement.id ? "#" + document.activeElement.id : document.activeElement.textContent));

// Boxes in CSS pixels of the viewport: the canvas, the input line, the transcript, and the
// last line the program wrote (the question).
function layout(page) {
  return page.evaluate(() => {
    const box = (r) => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom });
    const output = document.getElementById("console-output");
    const spans = [...output.querySelectorAll("span")].filter((s) => s.dataset.kind === "stdout");
    const text = spans[spans.length - 1].firstChild;
    const lines = text.textContent.split("\n");
    while (lines.length && lines[lines.length - 1].trim() === "") lines.pop();
    const question = lines[lines.length - 1];
    const range = document.createRange();
    const end = text.textContent.lastIndexOf(question) + question.length;
    range.setStart(text, end - question.length);
    range.setEnd(text, end);
    const hint = document.getElementById("hint");
    return {
      viewport: { left: 0, top: 0, right: window.innerWidth, bottom: window.innerHeight },
      scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
      canvas: box(document.getElementById("window").getBoundingClientRect()),
      input: box(document.getElementById("console-input").getBoundingClientRect()),
      output: box(output.getBoundingClientRect()),
      question,
      questionBox: box(range.getBoundingClientRect()),
      hint: hint.offsetParent !== null ? hint.textContent : null,
    };
  });
}

const inside = (inner, outer) =>
  inner.left >= outer.left - 0.5 && inner.top >= outer.top - 0.5 && inner.right <= outer.right + 0.5 && inner.bottom <= outer.bottom + 0.5;

test("at laptop, desktop and phone sizes the picture and the question are in view together; the console follows", async () => {
  const page = await open(LAPTOP, { virtual: true });
  for (const p of [at.menu, at.integrator, at.ok]) await press(page, p);
  await waitFor(page, "waitingForLine");
  for (const viewport of [
    { width: 1280, height: 720 },
    LAPTOP,
    { width: 1920, height: 1080 },
    // A phone in portrait (as its browser lays pages out; isMobile here would reload the page).
    { width: 390, height: 844, deviceScaleFactor: 3 },
  ]) {
    const name = viewport.width + "x" + viewport.height;
    await page.setViewport(viewport);
    await nextFrame(page);
    const l = await layout(page);
    assert.deepStrictEqual(l.scroll, [viewport.width, viewport.height], name + ": the page does not scroll");
    assert.ok(inside(l.canvas, l.viewport), name + ": canvas " + JSON.stringify(l.canvas));
    assert.ok(Math.abs(l.canvas.right - l.canvas.left - 2 * (l.canvas.bottom - l.canvas.top)) <= 1, name + ": proportions");
    assert.ok(inside(l.input, l.viewport), name + ": input line " + JSON.stringify(l.input));
    assert.strictEqual(l.question, "ENTER THE FUNCTION :");
    assert.ok(inside(l.questionBox, l.output) && inside(l.questionBox, l.viewport), name + ": question " + JSON.stringify(l.questionBox));
    // Only the phone in portrait is told how to get a larger picture.
    if (viewport.width < viewport.height) assert.match(l.hint, /sideways|landscape/);
    else assert.strictEqual(l.hint, null, name);
  }
  await page.setViewport(LAPTOP);
  // A reader who scrolled back is brought to the next question, and the keys go there.
  await page.$eval("#console-output", (o) => (o.scrollTop = 0));
  await page.$eval("#window", (c) => c.focus());
  await answer(page, "x*x");
  await waitFor(page, "waitingForLine");
  const l = await layout(page);
  assert.strictEqual(l.question, "Enter the Lower Limit 'a' :");
  assert.ok(inside(l.questionBox, l.output), "the new question is shown " + JSON.stringify(l.questionBox));
  assert.strictEqual(await active(page), "#console-input");
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test("typing lands: typed ahead while nothing asks, after a press on the canvas, from anywhere; window keys and Tab", async () => {
  const page = await open(LAPTOP, { virtual: true });
  await waitFor(page, "waitingForPress");
  // Nothing asks: the line waits, shown as typed ahead, and the next question reads it.
  await page.click("#console-input");
  await page.keyboard.type("x*x");
  await page.keyboard.press("Enter");
  assert.deepStrictEqual(await page.$$eval("#console-ahead li", (items) => items.map((i) => i.textContent)), ["x*x"]);
  assert.strictEqual(await page.$eval("#console-ahead", (a) => a.hidden), false);
  assert.strictEqual(await panelText(page, "typed"), "");
  for (const p of [at.menu, at.integrator, at.ok]) await press(page, p);
  await waitFor(page, "waitingForLine");
  assert.match(await panelText(page, "stdout"), /Enter the Lower Limit 'a' :\n$/);
  assert.strictEqual(await panelText(page, "typed"), "x*x\n");
  assert.strictEqual(await page.$eval("#console-ahead", (a) => a.hidden), true);

  // A press on the canvas leaves the keys with the input line.
  const box = await page.$eval("#window", (c) => c.getBoundingClientRect().toJSON());
  await page.mouse.click(box.left + 20, box.top + 20);
  assert.strictEqual(await active(page), "#console-input");
  await answer(page, "0");
  // Keys typed with nothing focused go there too.
  await waitFor(page, "waitingForLine");
  await page.evaluate(() => document.activeElement.blur());
  await answer(page, "1");
  await waitFor(page, "waitingForPress");
  assert.match(await panelText(page, "stdout"), /Integral of the given function is :0\.333334\n/);
  assert.strictEqual(await panelText(page, "typed"), "x*x\n0\n1\n");

  // Back on the main screen nothing asks: keys typed into the window go to its key queue.
  await page.evaluate(() => {
    window.keys = [];
    const deliver = Module._plotgraph_web_key;
    Module._plotgraph_web_key = (code) => {
      window.keys.push(code);
      deliver(code);
    };
  });
  await page.mouse.click(box.left + 20, box.top + 20); // a press that misses the buttons
  assert.strictEqual(await active(page), "#window");
  await page.keyboard.type("a");
  assert.deepStrictEqual(await page.evaluate(() => window.keys), [97]);
  assert.strictEqual(await page.$eval("#console-input", (i) => i.value), "");
  // Tab leaves the window: its buttons, then the input line.
  const order = [];
  for (let k = 0; k < 3; ++k) {
    await page.keyboard.press("Tab");
    order.push(await active(page));
  }
  assert.deepStrictEqual(order, ["  MENU  ", "EXIT", "#console-input"]);
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
  assert.strictEqual(await active(page), "EXIT");
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

// The buttons of each screen: label and rectangle (left, top, width, height), from the build's
// press list (the middle and the size of each button).
function button(label, name) {
  const [x, y] = presses[name].split(",").map(Number);
  const [width, height] = presses[name + "_SIZE"].split(",").map(Number);
  return [label, x - width / 2, y - height / 2, width, height];
}
const SCREENS = {
  main: [button("MENU", "MENU"), button("EXIT", "EXIT")],
  tools: [
    button("GRAPH PLOTTER", "GRAPH_PLOTTER"),
    button("INTEGRATOR", "INTEGRATOR"),
    button("DIFFERENTIATOR", "DIFFERENTIATOR"),
    button("ARC LENGTH FINDER", "ARC_LENGTH"),
    button("CALCULATOR", "CALCULATOR"),
    button("GO BACK", "BACK"),
  ],
  plotChoice: [button("PLOT A FUNCTION", "PLOT_FUNCTION"), button("PLOT DERIVATIVE", "PLOT_DERIVATIVE"), button("GO BACK", "BACK")],
  consolePrompt: [button("OK", "OK")],
};

// The page's buttons over the picture as a screen reader names them, in order, with their
// rectangles in window pixels; once the program waits for a press.
async function mirroredButtons(page) {
  await waitFor(page, "waitingForPress");
  await nextFrame(page);
  const tree = await page.accessibility.snapshot({ root: await page.$("#window-buttons"), interestingOnly: false });
  const names = (tree.children || []).filter((n) => n.role === "button").map((n) => n.name);
  const boxes = await page.$$eval("#window-buttons button", (buttons) => {
    const c = document.getElementById("window").getBoundingClientRect();
    const s = window.plotgraphPage.windowSize().width / c.width;
    return buttons.map((b) => {
      const r = b.getBoundingClientRect();
      return [r.left - c.left, r.top - c.top, r.width, r.height].map((v) => Math.round(v * s));
    });
  });
  return names.map((name, k) => [name, ...boxes[k]]);
}

// Enter on the focused button, which the screen that comes moves the focus to.
async function pressFocused(page, label) {
  assert.strictEqual((await active(page)).trim(), label);
  await page.keyboard.press("Enter");
}

test("the keyboard alone: mirrored buttons with the screen's labels, the integrator, a plot, EXIT; boxes announced", async () => {
  const page = await open(LAPTOP, { virtual: true });
  assert.strictEqual(await page.$eval("#window", (c) => c.getAttribute("aria-label")), "PLOT GRAPH window");
  assert.match(await page.$eval("#window-about", (d) => d.textContent), /buttons/);

  assert.deepStrictEqual(await mirroredButtons(page), SCREENS.main);
  await pressFocused(page, "MENU");
  assert.deepStrictEqual(await mirroredButtons(page), SCREENS.tools);
  await page.keyboard.press("Tab");
  await pressFocused(page, "INTEGRATOR");
  assert.deepStrictEqual(await mirroredButtons(page), SCREENS.consolePrompt);
  await pressFocused(page, "OK");
  for (const line of ["x*x", "0", "1"]) await answer(page, line);

  assert.deepStrictEqual(await mirroredButtons(page), SCREENS.main);
  await pressFocused(page, "MENU");
  await mirroredButtons(page);
  await pressFocused(page, "GRAPH PLOTTER");
  assert.deepStrictEqual(await mirroredButtons(page), SCREENS.plotChoice);
  await pressFocused(page, "PLOT A FUNCTION");
  await mirroredButtons(page);
  await pressFocused(page, "OK");
  for (const line of ["sin(x)", "-10", "10"]) await answer(page, line);

  assert.deepStrictEqual(await mirroredButtons(page), SCREENS.main);
  await page.keyboard.press("Tab");
  await pressFocused(page, "EXIT");
  await page.waitForFunction(() => window.plotgraphPage.state().exitStatus !== null, { timeout: 60000 });

  assert.strictEqual((await state(page)).exitStatus, 0);
  const out = await panelText(page, "stdout");
  assert.match(out, /Integral of the given function is :0\.333334\n/);
  assert.match(out, /YOUR GRAPH IS BEIING PLOTTED ON THE 'PLOT GRAPH' WINDOW\n/);
  assert.strictEqual(await panelText(page, "typed"), "x*x\n0\n1\nsin(x)\n-10\n10\n");
  const said = await page.evaluate(() => window.said);
  assert.ok(said.includes("PLEASE GO TO CONSOLE TO ENTER THE FUNCTION"), JSON.stringify(said));
  assert.ok(said.includes("THANKYOU FOR USING OUR PROGRAM!"), JSON.stringify(said));
  assert.match(await panelText(page, "note"), /PLOT GRAPH has ended \(EXIT\)\. Start over runs it again\./);
  assert.strictEqual(await page.$eval("#console-input", (i) => i.disabled), true);
  assert.deepStrictEqual(await page.$$eval("#window-buttons button", (b) => b.length), 0);

  // Start over runs the program again in the same page, below the old transcript.
  await page.click("#start-over");
  assert.deepStrictEqual(await mirroredButtons(page), SCREENS.main);
  assert.match(await panelText(page, "note"), /Start over runs it again\.\n[^]*---- PLOT GRAPH started over ----\n$/);
  assert.match(await panelText(page, "stdout"), /Integral of the given function is :0\.333334\n/);
  assert.strictEqual(await page.$eval("#start-over", (b) => b.hidden), true);
  await pressFocused(page, "MENU");
  await mirroredButtons(page);
  await page.keyboard.press("Tab");
  await pressFocused(page, "INTEGRATOR");
  await mirroredButtons(page);
  await pressFocused(page, "OK");
  await answer(page, "x");
  assert.strictEqual(await panelText(page, "typed"), "x*x\n0\n1\nsin(x)\n-10\n10\nx\n");
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

const isRed = (p) => p[0] === 255 && p[1] === 0 && p[2] === 0;

// The canvas as it is shown: its backing store, one pixel per device pixel.
async function canvasPicture(page, dir, name) {
  const url = await page.evaluate(async () => {
    await new Promise((resolve) => requestAnimationFrame(resolve));
    return document.getElementById("window").toDataURL("image/png");
  });
  const file = path.join(dir, name);
  fs.writeFileSync(file, Buffer.from(url.split(",")[1], "base64"));
  return readPng(file);
}

test("pauses take real time: the error box stays while the program waits, and is announced", async () => {
  const dir = folder("page-error-box");
  const page = await open(LAPTOP);
  await press(page, at.menu);
  await press(page, at.calculator);
  await press(page, at.ok);
  await answer(page, "log(x)");
  await answer(page, "-1");
  const message = "PLEASE CHECK THE POINT AND GIVE A PROPER ONE !!!";
  const noticeIs = (text) =>
    page.waitForFunction((t) => document.getElementById("window-notice").textContent === t, { timeout: 60000, polling: 10 }, text);
  await noticeIs(message);
  const shownAt = await page.evaluate(() => performance.now());
  assert.strictEqual((await state(page)).waitingForPress, false);
  assert.ok(isRed(pixel(await canvasPicture(page, dir, "error-box.png"), 400, 300)), "the red error box is shown");
  // The box goes after its 5 seconds (the notice with it), and the main screen waits again.
  await noticeIs("");
  const goneAt = await page.evaluate(() => performance.now());
  assert.ok(goneAt - shownAt > 2500, "the box stayed " + (goneAt - shownAt) + " ms");
  await waitFor(page, "waitingForPress");
  assert.ok(!isRed(pixel(await canvasPicture(page, dir, "after-error-box.png"), 400, 300)), "the box is gone");
  await page.close();
});

// The picture scaled by a whole factor, each pixel repeated.
function scaled(picture, k) {
  const rgb = Buffer.alloc(picture.rgb.length * k * k);
  const width = picture.width * k;
  for (let y = 0; y < picture.height * k; ++y) {
    for (let x = 0; x < width; ++x) {
      picture.rgb.copy(rgb, (y * width + x) * 3, (Math.floor(y / k) * picture.width + Math.floor(x / k)) * 3, (Math.floor(y / k) * picture.width + Math.floor(x / k)) * 3 + 3);
    }
  }
  return { width, height: picture.height * k, rgb };
}

test("a plot equals plotgraph-headless's frame at ratio 1, and that frame scaled by two at ratio 2; screenshot", async () => {
  const dir = folder("page-plot");
  const clicks = [at.menu, at.graphPlotter, at.plotFunction, at.ok];
  const lines = ["sin(x)", "-10", "10"];
  const reference = run(headless, ["--clicks", clicks.join(" ") + " " + at.exit, "--frames", path.join(dir, "headless")], lines.join("\n") + "\n");
  assert.strictEqual(reference.status, 0, reference.err);
  const frame = readPng(path.join(dir, "headless", "0001.png"));

  const page = await open(LAPTOP);
  for (const p of clicks) await press(page, p);
  for (const line of lines) await answer(page, line);
  // The plot's pause: the program sleeps and the page stays responsive.
  await page.waitForFunction(() => document.getElementById("console-output").textContent.includes("YOUR GRAPH IS BEIING PLOTTED"), { timeout: 60000 });
  await new Promise((resolve) => setTimeout(resolve, 300));
  let d = difference(await canvasPicture(page, dir, "ratio-1.png"), frame);
  assert.strictEqual(d, null, "ratio 1 against the headless frame: " + d);
  await page.screenshot({ path: path.join(dir, "..", "plotgraph-web.png") });

  await page.setViewport({ ...LAPTOP, deviceScaleFactor: 2 });
  // The emulated ratio changes without the resize a move to another screen brings.
  await page.evaluate(() => window.dispatchEvent(new Event("resize")));
  await page.waitForFunction(() => document.getElementById("window").width === 2400, { timeout: 10000 });
  d = difference(await canvasPicture(page, dir, "ratio-2.png"), scaled(frame, 2));
  assert.strictEqual(d, null, "ratio 2 against the headless frame scaled by two: " + d);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

const pageText = (page, selector) => page.$eval(selector, (e) => (e.hidden ? null : e.textContent));

test("a held Enter presses once; Ctrl+D stays the browser's; End input, empty lines and Escape", async () => {
  const page = await open(LAPTOP, { virtual: true });
  const holdEnter = async () => {
    await page.keyboard.down("Enter");
    for (let k = 0; k < 4; ++k) await page.keyboard.down("Enter"); // the key's repeats
    await page.keyboard.up("Enter");
  };
  assert.deepStrictEqual(await mirroredButtons(page), SCREENS.main);
  await holdEnter();
  assert.deepStrictEqual(await mirroredButtons(page), SCREENS.tools);
  await page.keyboard.press("Tab");
  await pressFocused(page, "INTEGRATOR");
  await mirroredButtons(page);
  // Held on OK: the console asks, and the repeats that reach its input line send nothing.
  assert.strictEqual((await active(page)).trim(), "OK");
  await holdEnter();
  await waitFor(page, "waitingForLine");
  await nextFrame(page);
  assert.strictEqual(await panelText(page, "typed"), "");
  assert.ok((await state(page)).waitingForLine);

  // Ctrl+D on the empty answer is left to the browser.
  await page.evaluate(() => window.addEventListener("keydown", (e) => e.key === "d" && (window.ctrlD = e.defaultPrevented)));
  await page.keyboard.down("Control");
  await page.keyboard.press("d");
  await page.keyboard.up("Control");
  assert.strictEqual(await page.evaluate(() => window.ctrlD), false);
  assert.strictEqual(await panelText(page, "note"), "");
  await answer(page, "x*x");
  await answer(page, "0");
  await answer(page, "1");
  await waitFor(page, "waitingForPress");

  // Nothing asks: an empty line is not kept; typed lines are, until Escape takes them back.
  await page.focus("#console-input");
  await page.keyboard.press("Enter");
  assert.strictEqual(await page.$eval("#console-ahead", (a) => a.hidden), true);
  for (const line of ["sin(x)", "2"]) {
    await page.keyboard.type(line);
    await page.keyboard.press("Enter");
  }
  assert.deepStrictEqual(await page.$$eval("#console-ahead li", (items) => items.map((i) => i.textContent)), ["sin(x)", "2"]);
  assert.match(await page.$eval("#console-ahead p", (p) => p.textContent), /Escape/);
  await page.keyboard.press("Escape");
  assert.deepStrictEqual(await page.$$eval("#console-ahead li", (items) => items.length), 0);
  assert.strictEqual(await page.$eval("#console-ahead", (a) => a.hidden), true);

  // End input is a button of the console: the program ends as at the end of its input.
  for (const p of [at.menu, at.integrator, at.ok]) await press(page, p);
  await waitFor(page, "waitingForLine");
  await page.click("#end-input");
  await page.waitForFunction(() => window.plotgraphPage.state().exitStatus !== null, { timeout: 60000 });
  assert.strictEqual((await state(page)).exitStatus, 4);
  assert.strictEqual(await panelText(page, "typed"), "x*x\n0\n1\n");
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test("a plot's hold: the time left and Start over beside the picture, the plot in words; ?plot-hold=", async () => {
  const page = await open(LAPTOP, { virtual: true, holds: true });
  for (const p of [at.menu, at.graphPlotter, at.plotFunction, at.ok]) await press(page, p);
  for (const line of ["sin(x)", "-10", "10"]) await answer(page, line);
  await page.waitForFunction(() => !document.getElementById("hold-left").hidden, { timeout: 60000 });
  assert.strictEqual(await pageText(page, "#status"), "The plot stays for 1000 seconds.");
  assert.strictEqual(await pageText(page, "#hold-left"), "1000 s left");
  const boxes = await page.evaluate(() =>
    ["window", "hold-left", "start-over"].map((id) => document.getElementById(id).getBoundingClientRect().toJSON())
  );
  for (const box of boxes.slice(1)) {
    assert.ok(box.width > 0 && inside(box, { left: 0, top: 0, right: LAPTOP.width, bottom: LAPTOP.height }), JSON.stringify(box));
    assert.ok(box.bottom <= boxes[0].top || box.top >= boxes[0].bottom || box.right <= boxes[0].left || box.left >= boxes[0].right, "outside the picture");
  }

  // The picture's text alternative: the function, the interval and the legend's extremes.
  await nextFrame(page);
  const tree = await page.accessibility.snapshot({ root: await page.$("#window") });
  const m = /^PLOT GRAPH window: (Plot of sin\(x\) from x = -10 to 10\. GLOBAL MAX at \((\S+), (\S+)\)\. GLOBAL MIN at \((\S+), (\S+)\)\.)$/.exec(tree.name);
  assert.ok(m, tree.name);
  const [xmax, ymax, xmin, ymin] = m.slice(2).map(Number);
  assert.ok(Math.abs(Math.sin(xmax) - 1) < 1e-3 && Math.abs(ymax - 1) < 1e-3, m[1]);
  assert.ok(Math.abs(Math.sin(xmin) + 1) < 1e-3 && Math.abs(ymin + 1) < 1e-3, m[1]);
  assert.deepStrictEqual(await page.evaluate(() => window.described), [m[1]], "said once");
  assert.strictEqual(await page.$eval("#window-description", (d) => d.getAttribute("aria-live")), "polite");

  await page.click("#start-over");
  assert.deepStrictEqual(await mirroredButtons(page), SCREENS.main);
  assert.strictEqual(await pageText(page, "#hold-left"), null);
  assert.strictEqual(await page.$eval("#window", (c) => c.getAttribute("aria-label")), "PLOT GRAPH window");
  assert.match(await panelText(page, "stdout"), /YOUR GRAPH IS BEIING PLOTTED ON THE 'PLOT GRAPH' WINDOW\n/);
  assert.match(await panelText(page, "note"), /---- PLOT GRAPH started over ----\n$/);
  assert.deepStrictEqual(page.errors, []);
  await page.close();

  // The desktop's --plot-hold from the address: a short hold ends by itself; a bad one is refused.
  const short = await open(LAPTOP, { query: "plot-hold=0.5" });
  for (const p of [at.menu, at.graphPlotter, at.plotFunction, at.ok]) await press(short, p);
  for (const line of ["x", "0", "1"]) await answer(short, line);
  await short.waitForFunction(() => document.getElementById("status").textContent === "The plot stays for 0.5 seconds.", { timeout: 60000, polling: 10 });
  await waitFor(short, "waitingForPress");
  assert.strictEqual(await pageText(short, "#status"), "Running");
  await short.close();
  for (const value of ["2000", "-1", "soon"]) {
    const bad = await open(LAPTOP, { query: "plot-hold=" + value });
    await bad.waitForFunction(() => window.plotgraphPage.state().exitStatus !== null, { timeout: 60000 });
    assert.strictEqual((await state(bad)).exitStatus, 2, value);
    assert.match(await panelText(bad, "stderr"), new RegExp('plot-hold.*"' + value + '"|"' + value + '".*plot-hold'));
    await bad.close();
  }
});

// WCAG's contrast of two colours "rgb(r, g, b)".
function contrast(a, b) {
  const luminance = (c) => {
    const [r, g, bl] = c.match(/\d+(\.\d+)?/g).slice(0, 3).map((v) => {
      const s = Number(v) / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [l1, l2] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (l1 + 0.05) / (l2 + 0.05);
}

test("at 1280 x 720 six lines of the transcript are in view, the newest among them; answers stand out; the focus ring shows", async () => {
  const page = await open({ width: 1280, height: 720 }, { virtual: true });
  // The focus ring against the picture's pixels around the focused button.
  await waitFor(page, "waitingForPress");
  const ring = await page.evaluate(async () => {
    await new Promise((resolve) => requestAnimationFrame(resolve));
    const b = document.activeElement;
    const s = getComputedStyle(b);
    return { outline: s.outlineColor, width: s.outlineStyle === "none" ? 0 : parseFloat(s.outlineWidth), shadow: s.boxShadow };
  });
  const dir = folder("page-answers");
  const picture = await canvasPicture(page, dir, "main.png");
  const [mx, my] = presses.MENU.split(",").map(Number);
  const [mw, mh] = presses.MENU_SIZE.split(",").map(Number);
  const ringColours = [ring.outline, ...(ring.shadow.match(/rgba?\([^)]*\)/g) || [])];
  assert.ok(ring.width >= 2 && ringColours.length >= 2, JSON.stringify(ring));
  const scale = picture.width / 1200;
  for (let x = mx - mw / 2 - 4; x <= mx + mw / 2 + 4; x += 4) {
    for (const y of [my - mh / 2 - 4, my + mh / 2 + 4]) {
      const p = pixel(picture, Math.round(x * scale), Math.round(y * scale));
      const best = Math.max(...ringColours.map((c) => contrast(c, "rgb(" + p.join(",") + ")")));
      assert.ok(best >= 3, "ring against " + p + " at " + x + "," + y);
    }
  }

  for (const p of [at.menu, at.integrator, at.ok]) await press(page, p);
  for (const line of ["x*x", "0", "1"]) await answer(page, line);
  await waitFor(page, "waitingForPress");
  await nextFrame(page);
  const view = await page.evaluate(() => {
    const output = document.getElementById("console-output");
    const o = output.getBoundingClientRect();
    const style = getComputedStyle(output);
    const result = [...output.querySelectorAll("span")].find((s) => s.textContent.startsWith("Integral of"));
    const plain = [...output.querySelectorAll("span")].find((s) => s.dataset.kind === "stdout");
    const r = result.getBoundingClientRect();
    const last = output.lastChild.getBoundingClientRect();
    const look = (e) => ({ color: getComputedStyle(e).color, weight: Number(getComputedStyle(e).fontWeight) });
    return {
      lines: (Math.min(o.bottom, innerHeight) - Math.max(o.top, 0) - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom)) / parseFloat(style.lineHeight),
      result: { top: r.top, bottom: r.bottom, text: result.textContent, ...look(result) },
      newest: { top: last.top, bottom: last.bottom },
      output: { top: o.top, bottom: o.bottom },
      plain: look(plain),
      background: getComputedStyle(document.getElementById("console")).backgroundColor,
    };
  });
  assert.ok(view.lines >= 6, view.lines + " lines");
  assert.ok(view.newest.bottom <= view.output.bottom + 0.5 && view.newest.top >= view.output.top - 0.5, JSON.stringify(view));
  assert.strictEqual(view.result.text, "Integral of the given function is :0.333334\n");
  assert.ok(view.result.bottom <= view.output.bottom + 0.5, "the answer is whole in view");
  assert.ok(view.result.weight >= 700 || view.result.color !== view.plain.color, JSON.stringify(view));
  assert.ok(contrast(view.result.color, view.background) >= 4.5, view.result.color + " on " + view.background);
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

test("a server that sends the wasm as octet-stream still runs the page; from file:// it says how to serve it", async () => {
  const plain = await serve(site, { types: { ...TYPES, ".wasm": "application/octet-stream" } });
  try {
    const page = await open(LAPTOP, { virtual: true, base: "http://127.0.0.1:" + plain.address().port });
    assert.deepStrictEqual(await mirroredButtons(page), SCREENS.main);
    assert.strictEqual((await state(page)).failure, null);
    assert.deepStrictEqual(page.errors, []);
    await page.close();
  } finally {
    plain.close();
  }
  const page = await chromium.browser.newPage();
  await page.goto("file://" + path.resolve(site, "plotgraph.html"));
  await page.waitForFunction(() => window.plotgraphPage.state().failure !== null, { timeout: 60000 });
  const said = await panelText(page, "stderr");
  assert.match(said, /must be served/);
  assert.match(said, /scripts\/web/);
  assert.match(said, /python3 -m http\.server/);
  await page.close();
});

test("zoom 200 % on 1366 x 768 keeps the picture as large on the screen as at 100 %, at a whole factor", async () => {
  const page = await open(LAPTOP, { virtual: true });
  await waitFor(page, "waitingForPress");
  const picture = () =>
    page.evaluate(async () => {
      await new Promise((resolve) => requestAnimationFrame(resolve));
      const c = document.getElementById("window");
      return { backing: c.width, css: c.getBoundingClientRect().width, ...window.plotgraphWindow.layout() };
    });
  const unzoomed = await picture();
  assert.deepStrictEqual([unzoomed.backing, unzoomed.whole], [1200, true]);
  // Browser zoom: half the CSS pixels, each two device pixels wide.
  await page.setViewport({ width: LAPTOP.width / 2, height: LAPTOP.height / 2, deviceScaleFactor: 2 });
  await page.evaluate(() => window.dispatchEvent(new Event("resize")));
  const zoomed = await picture();
  assert.ok(zoomed.backing >= unzoomed.backing, JSON.stringify(zoomed));
  assert.ok(zoomed.whole, JSON.stringify(zoomed));
  assert.strictEqual(zoomed.css * 2, zoomed.backing);
  // The console is still there, below the picture.
  await page.evaluate(() => document.getElementById("console-input").scrollIntoView());
  const input = await page.$eval("#console-input", (i) => i.getBoundingClientRect().toJSON());
  assert.ok(input.top >= 0 && input.bottom <= LAPTOP.height / 2, JSON.stringify(input));
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});
