// The window area of the PLOT GRAPH page: the program's 1200 x 600 picture on a canvas fitted
// to the screen beside or under the console, presses and keys from it, and the picture's
// buttons mirrored as page buttons for the keyboard and screen readers.
//
// Module.plotgraphWindow is what platform/backends/window_web.cpp calls (its header lists it);
// window.plotgraphWindow lets the page's other script and the browser driver see the state.
//
// Fitting: the picture takes the larger of two places, beside the console (which keeps at
// least --console-width) or above it (at least --console-height, --console-comfort unless
// the picture is at a whole factor), keeping its proportions;
// when that leaves it small (browser zoom makes the console's room large), the whole screen,
// with the console below, so that zooming in enlarges the picture as it does the text.
// Its canvas has one backing pixel per device pixel (devicePixelRatio). Where the size allows,
// every window pixel becomes a whole square of them, repeated exactly, as the desktop window
// does at whole factors: the largest whole factor that fits, unless that gives up more than a
// quarter of the room. Otherwise the picture fills the room, smoothed, but grows no larger
// than one CSS pixel per window pixel that way.
"use strict";

(function () {
  const canvas = document.getElementById("window");
  const picture = document.getElementById("picture");
  const buttons = document.getElementById("window-buttons");
  const notice = document.getElementById("window-notice");
  const description = document.getElementById("window-description");
  const page = document.getElementById("page");

  // The program's own pixels, as the program drew them; the canvas shows them scaled.
  const source = document.createElement("canvas");
  const sourceContext = source.getContext("2d", { alpha: false });
  const context = canvas.getContext("2d", { alpha: false });

  const state = {
    width: 0,
    height: 0,
    factor: 1, // backing pixels per window pixel
    whole: true, // factor is a whole number
    layout: "",
    wake: null, // while the program waits for input: ends the wait
    areas: [], // { role, left, top, width, height, label }
    areasText: null, // as the program last gave them
    presentRequested: false,
    stopped: false,
    listening: false,
    shownReady: false,
    described: "",
  };

  // The program waits for a press (or a key) on the window.
  const waiting = () => state.wake !== null && !state.stopped;

  const BUTTON = 0;
  const MESSAGE = 1;
  const DESCRIPTION = 2; // words for what a part of the picture shows (a plot)

  function cssPixels(name) {
    return parseFloat(getComputedStyle(document.documentElement).getPropertyValue(name)) || 0;
  }

  // ---- fitting --------------------------------------------------------------------------

  // For a free space of w x h CSS pixels: the backing factor (device pixels per window
  // pixel), whether it is whole, and the picture's scale in CSS pixels per window pixel.
  function scaleFor(w, h, ratio) {
    const device = Math.max(Math.min(w / state.width, h / state.height) * ratio, 0.01);
    const whole = Math.floor(device);
    const factor = whole >= 1 && whole >= 0.75 * device ? whole : Math.min(device, Math.max(whole, ratio));
    return { css: factor / ratio, factor, whole: Number.isInteger(factor) };
  }

  // The picture beside or above the console keeps at least this part of its size alone.
  const ZOOMED = 0.6;

  function fit() {
    if (!state.width) return;
    const gap = cssPixels("--gap");
    const vw = document.documentElement.clientWidth;
    const vh = window.innerHeight;
    const ratio = window.devicePixelRatio || 1;
    const side = scaleFor(vw - 3 * gap - cssPixels("--console-width"), vh - 2 * gap, ratio);
    const below = (h) => scaleFor(vw - 2 * gap, vh - 3 * gap - h, ratio);
    let stacked = below(cssPixels("--console-height"));
    // A whole factor is worth a short console; a picture smoothed anyway leaves the console
    // room for six lines of the transcript.
    if (!stacked.whole) stacked = below(Math.max(cssPixels("--console-height"), cssPixels("--console-comfort")));
    const alone = scaleFor(vw - 2 * gap, vh - 2 * gap, ratio);
    let [layout, s] = stacked.css > side.css ? ["stacked", stacked] : ["side", side];
    // Zoomed in (or a small window): the console's room, which grows with the text, would
    // leave the picture small. It takes the screen then, and the console follows below it.
    if (s.css < ZOOMED * alone.css) [layout, s] = ["zoomed", alone];
    const backingWidth = Math.round(state.width * s.factor);
    const backingHeight = Math.round(state.height * s.factor);
    page.className = layout;
    picture.style.width = backingWidth / ratio + "px";
    picture.style.height = backingHeight / ratio + "px";
    if (layout === state.layout && s.factor === state.factor && canvas.width === backingWidth) return;
    state.layout = layout;
    state.factor = s.factor;
    state.whole = s.whole;
    canvas.width = backingWidth;
    canvas.height = backingHeight;
    show([0, 0, state.width, state.height]);
  }

  // Fits again when the window changes size or moves to a screen of another pixel ratio.
  function watchRatio() {
    const query = matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
    query.addEventListener("change", () => {
      fit();
      watchRatio();
    }, { once: true });
  }

  // ---- the picture ----------------------------------------------------------------------

  // Draws rectangles [x, y, w, h, ...] of the source on the canvas.
  function show(rects) {
    if (!state.whole) {
      context.imageSmoothingEnabled = true;
      context.imageSmoothingQuality = "high";
      context.drawImage(source, 0, 0, canvas.width, canvas.height);
      return;
    }
    const k = state.factor;
    context.imageSmoothingEnabled = false;
    for (let r = 0; r < rects.length; r += 4) {
      const [x, y, w, h] = [rects[r], rects[r + 1], rects[r + 2], rects[r + 3]];
      context.drawImage(source, x, y, w, h, x * k, y * k, w * k, h * k);
    }
  }

  function put(rgba, width, height, rects) {
    if (rgba.buffer instanceof ArrayBuffer) {
      const image = new ImageData(rgba, width, height);
      for (let r = 0; r < rects.length; r += 4) {
        sourceContext.putImageData(image, 0, 0, rects[r], rects[r + 1], rects[r + 2], rects[r + 3]);
      }
    } else {
      // The threaded program's memory is shared, which an ImageData may not hold: each
      // rectangle is copied out of it.
      for (let r = 0; r < rects.length; r += 4) {
        const [x, y, w, h] = rects.subarray(r, r + 4);
        const image = new ImageData(w, h);
        for (let row = 0; row < h; ++row) {
          const from = ((y + row) * width + x) * 4;
          image.data.set(rgba.subarray(from, from + w * 4), row * w * 4);
        }
        sourceContext.putImageData(image, x, y);
      }
    }
    show(rects);
  }

  // ---- input ----------------------------------------------------------------------------

  function deliverMouse(kind, x, y) {
    Module._plotgraph_web_mouse(kind, x, y);
    if (state.wake) state.wake();
  }

  // A press and its release at window position (x, y), as a click there makes them.
  function press(x, y) {
    deliverMouse(0x201, x, y);
    deliverMouse(0x202, x, y);
  }

  // The window pixel under a pointer event, clamped to the window, and whether it is inside.
  function at(e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor(((e.clientX - r.left) * state.width) / r.width);
    const y = Math.floor(((e.clientY - r.top) * state.height) / r.height);
    return {
      x: Math.min(Math.max(x, 0), state.width - 1),
      y: Math.min(Math.max(y, 0), state.height - 1),
      inside: x >= 0 && y >= 0 && x < state.width && y < state.height,
    };
  }

  const consoleAsks = () => !!(window.plotgraphConsole && window.plotgraphConsole.asking());

  function listen() {
    let held = false;
    canvas.addEventListener("mousedown", (e) => {
      if (e.button !== 0) return;
      held = true;
      // While the console asks, the keys stay with its input line.
      e.preventDefault();
      if (!consoleAsks()) canvas.focus({ preventScroll: true });
      const p = at(e);
      deliverMouse(0x201, p.x, p.y);
    });
    window.addEventListener("mouseup", (e) => {
      if (e.button !== 0) return;
      const p = at(e);
      if (held || p.inside) deliverMouse(0x202, p.x, p.y);
      held = false;
    });
    window.addEventListener("mousemove", (e) => {
      const p = at(e);
      if (held || p.inside) deliverMouse(0x200, p.x, p.y);
    });
    // Keys typed into the window go to its key queue, as on the desktop; while the console
    // asks, the console's own handler takes them to the input line instead.
    const codes = { Enter: 13, Backspace: 8, Escape: 27 };
    canvas.addEventListener("keydown", (e) => {
      if (consoleAsks() || e.ctrlKey || e.altKey || e.metaKey) return;
      let code = codes[e.key] || 0;
      if (e.key.length === 1 && e.key >= " " && e.key <= "~") code = e.key.charCodeAt(0);
      if (!code) return;
      e.preventDefault();
      Module._plotgraph_web_key(code);
      if (state.wake) state.wake();
    });
    window.addEventListener("resize", fit);
    watchRatio();
  }

  // ---- the picture's buttons and messages ------------------------------------------------

  const percent = (v, of) => (100 * v) / of + "%";

  function mirror(area) {
    const b = document.createElement("button");
    b.type = "button";
    b.className = "mirror";
    b.textContent = area.label;
    b.style.left = percent(area.left, state.width);
    b.style.top = percent(area.top, state.height);
    b.style.width = percent(area.width, state.width);
    b.style.height = percent(area.height, state.height);
    // A held key presses once: its repeats would press the buttons of the screens after.
    b.addEventListener("keydown", (e) => {
      if (e.repeat && (e.key === "Enter" || e.key === " ")) e.preventDefault();
    });
    // Enter, Space, or a screen reader's click: a press at the centre.
    b.addEventListener("click", () => {
      press(area.left + Math.floor(area.width / 2), area.top + Math.floor(area.height / 2));
    });
    return b;
  }

  // Whether focus may go to the new screen's first button: it was on a button that is gone,
  // or nowhere in particular (not on the window, whose keys go to the program, nor in the
  // console while it asks or holds a typed answer).
  function focusIsFree(hadButtonFocus) {
    const active = document.activeElement;
    if (hadButtonFocus || !active || active === document.body) return true;
    const input = document.getElementById("console-input");
    return active === input && input.value === "" && !consoleAsks();
  }

  function setAreas(text) {
    if (text === state.areasText) return;
    state.areasText = text;
    const areas = text
      .split("\n")
      .filter((line) => line !== "")
      .map((line) => {
        const [role, left, top, width, height, label] = line.split("\t");
        return { role: Number(role), left: Number(left), top: Number(top), width: Number(width), height: Number(height), label };
      });
    const said = new Set(state.areas.filter((a) => a.role === MESSAGE).map((a) => a.label));
    const fresh = areas.filter((a) => a.role === MESSAGE && !said.has(a.label));
    state.areas = areas;

    const hadButtonFocus = buttons.contains(document.activeElement);
    buttons.replaceChildren(...areas.filter((a) => a.role === BUTTON).map(mirror));
    if (buttons.firstChild && focusIsFree(hadButtonFocus)) buttons.firstChild.focus({ preventScroll: true });

    // A live region speaks a change of its text; the new message replaces the last one.
    if (fresh.length) notice.textContent = fresh.map((a) => a.label).join(". ");
    else if (!areas.some((a) => a.role === MESSAGE)) notice.textContent = "";

    // What the picture shows in words: its text alternative while it is there, said once
    // (politely) when it comes.
    const described = areas.filter((a) => a.role === DESCRIPTION).map((a) => a.label).join(" ");
    if (described !== state.described) {
      state.described = described;
      canvas.setAttribute("aria-label", described ? "PLOT GRAPH window: " + described : "PLOT GRAPH window");
      description.textContent = described;
    }
  }

  // ---- for the program ------------------------------------------------------------------

  window.plotgraphWindow = {
    open(width, height, title) {
      document.title = title;
      state.width = width;
      state.height = height;
      source.width = width;
      source.height = height;
      state.layout = "";
      if (!state.listening) {
        state.listening = true;
        listen();
      }
      fit();
    },
    requestPresent() {
      if (state.presentRequested) return;
      state.presentRequested = true;
      requestAnimationFrame(() => {
        state.presentRequested = false;
        if (state.stopped) return;
        Module._plotgraph_web_present();
        // The first picture shown while the program waits for a press: the main screen is
        // there to use (scripts/compare-web reads the mark).
        if (waiting() && !state.shownReady) {
          state.shownReady = true;
          performance.mark("plotgraph-main-screen");
        }
      });
    },
    put,
    areas: setAreas,
    waitForInput(msec) {
      return new Promise((resolve) => {
        const timer = setTimeout(() => state.wake(), msec);
        state.wake = () => {
          clearTimeout(timer);
          state.wake = null;
          resolve();
        };
      });
    },
    // Nothing more reaches the program (it ended or stopped).
    stop() {
      state.stopped = true;
    },
    // For the next run of the program: no wait, no buttons, no words from the last one.
    reset() {
      state.stopped = false;
      state.wake = null;
      setAreas("");
    },
    waitingForPress: waiting,
    // The picture in window pixels, as a PNG data URL.
    picture: () => source.toDataURL("image/png"),
    size: () => ({ width: state.width, height: state.height }),
    layout: () => ({ layout: state.layout, factor: state.factor, whole: state.whole }),
  };
})();
