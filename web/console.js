// The console panel of the PLOT GRAPH page, and the program's start. What the program writes
// on its standard output and error is shown as it comes; the input line feeds its standard
// input a line at a time, as a terminal does (platform/backends/window_web.cpp waits on it
// without blocking the page). Lines typed while nothing asks wait, shown as typed ahead, for the
// next question. While the console asks, keys typed anywhere on the page outside another
// control go to the input line. "Start over" runs the program again in place, keeping the
// transcript. window.plotgraphPage lets the browser driver read the state and the output.
"use strict";

(function () {
  const output = document.getElementById("console-output");
  const ahead = document.getElementById("console-ahead");
  const form = document.getElementById("console-form");
  const input = document.getElementById("console-input");
  const endButton = document.getElementById("end-input");
  const question = document.getElementById("console-question");
  const status = document.getElementById("status");
  const holdLeft = document.getElementById("hold-left");
  const startOver = document.getElementById("start-over");
  const canvas = document.getElementById("window");
  const encoder = new TextEncoder();

  let exitStatus = null;
  let failure = null;
  let stopped = false; // the program ended or stopped: nothing more is read

  // ---- output ----------------------------------------------------------------------------

  // The lines that give a tool's answer: shown apart so that they are not missed.
  const RESULT = /^(Integral of |Derivative |The length |Value )/;

  // Text waiting to be shown: the panel changes once per burst of output, not once a write.
  const pending = [];
  let showScheduled = false;

  function show(text, kind) {
    if (!text) return;
    pending.push([text, kind]);
    if (!showScheduled) {
      showScheduled = true;
      queueMicrotask(showPending);
    }
  }

  // A result is standard output in a span of its own.
  function append(text, kind, result = false) {
    const last = output.lastChild;
    if (!result && last && last.dataset && last.dataset.kind === kind && !last.classList.contains("result")) {
      last.textContent += text;
    } else {
      const span = document.createElement("span");
      span.dataset.kind = kind;
      if (kind !== "stdout" || result) span.className = result ? "result" : kind;
      span.textContent = text;
      output.appendChild(span);
    }
  }

  // Whether the program's output so far ends a line: a result starts only a line.
  let atLineStart = true;

  // Appends the waiting text, one span per run of the same kind (stdout, stderr, typed,
  // note) and one per result line; the view follows unless the reader has scrolled back.
  function showPending() {
    showScheduled = false;
    if (pending.length === 0) return;
    const atBottom = output.scrollTop + output.clientHeight >= output.scrollHeight - 4;
    for (const [text, kind] of pending.splice(0)) {
      if (kind !== "stdout") {
        append(text, kind);
        continue;
      }
      for (const line of text.split(/(?<=\n)/)) {
        append(line, "stdout", atLineStart && RESULT.test(line));
        atLineStart = line.endsWith("\n");
      }
    }
    if (atBottom) output.scrollTop = output.scrollHeight;
  }

  // The newest line stays in view when the panel changes size (the page's layout at another
  // window size), unless the reader has scrolled back.
  let following = true;
  output.addEventListener("scroll", () => {
    following = output.scrollTop + output.clientHeight >= output.scrollHeight - 4;
  });
  new ResizeObserver(() => {
    if (following) output.scrollTop = output.scrollHeight;
  }).observe(output);

  // A byte stream of the program: decoded as it comes, kept for the driver until taken.
  function stream(kind) {
    const decoder = new TextDecoder();
    const s = {
      unread: "",
      all: "",
      write(bytes) {
        const text = decoder.decode(bytes, { stream: true });
        s.unread += text;
        if (kind === "stdout") s.all = (s.all + text).slice(-4096);
        show(text, kind);
      },
      take() {
        const text = s.unread;
        s.unread = "";
        return text;
      },
    };
    return s;
  }
  const out = stream("stdout");
  const err = stream("stderr");

  // The question the input line answers: the last line the program wrote.
  function lastQuestion() {
    const lines = out.all.split("\n").filter((line) => line.trim() !== "");
    return lines.length ? lines[lines.length - 1] : "";
  }

  // ---- input -----------------------------------------------------------------------------

  // Lines typed and not yet read, oldest first: { bytes, text, shown, element }.
  const queued = [];
  let ended = false; // the user ended the input ("End input")
  let reader = null; // the program's pending read: { max, resolve }

  const asking = () => reader !== null && queued.length === 0 && !ended && !stopped;

  function showQueue() {
    ahead.hidden = !queued.some((line) => line.element);
  }

  // The program reads a line (at most max bytes of it) as it is handed over; it then
  // appears in the transcript where a terminal would have echoed it.
  function hand() {
    if (!reader) return;
    if (queued.length === 0 && !ended) return;
    const { max, resolve } = reader;
    reader = null;
    input.classList.remove("asking");
    if (queued.length === 0) {
      resolve(null);
      return;
    }
    const line = queued[0];
    const bytes = line.bytes.subarray(0, max);
    line.bytes = line.bytes.subarray(bytes.length);
    if (!line.shown) {
      line.shown = true;
      show(line.text, "typed");
    }
    if (line.bytes.length === 0) {
      queued.shift();
      if (line.element) line.element.remove();
      showQueue();
    }
    resolve(bytes);
  }

  // The console asks: its question comes into view and the input line takes the keys.
  function ask() {
    showPending();
    output.scrollTop = output.scrollHeight;
    question.textContent = lastQuestion();
    input.classList.add("asking");
    if (document.activeElement !== input && !input.disabled) input.focus({ preventScroll: true });
  }

  // A line for the program: read at once when it asks, else kept and shown as typed ahead.
  function enqueue(bytes, text) {
    const line = { bytes, text, shown: false, element: null };
    if (!asking()) {
      line.element = document.createElement("li");
      line.element.textContent = text.replace(/\n$/, "");
      ahead.querySelector("ol").appendChild(line.element);
    }
    queued.push(line);
    showQueue();
    hand();
  }

  // Takes back the lines typed ahead that no question has begun to read.
  function clearQueue() {
    for (let k = queued.length - 1; k >= 0; --k) {
      if (queued[k].shown) continue;
      if (queued[k].element) queued[k].element.remove();
      queued.splice(k, 1);
    }
    showQueue();
  }

  function endInput() {
    if (ended || stopped) return;
    ended = true;
    show("(end of input)\n", "note");
    hand();
  }

  form.addEventListener("submit", (e) => {
    e.preventDefault();
    if (input.disabled) return;
    const line = input.value;
    // An empty line while nothing asks would answer some later question by surprise.
    if (line === "" && reader === null) return;
    input.value = "";
    enqueue(encoder.encode(line + "\n"), line + "\n");
  });
  input.addEventListener("keydown", (e) => {
    if (e.key === "Enter" && e.repeat) {
      // A held Enter answers once.
      e.preventDefault();
    } else if (e.key === "Escape" && queued.length) {
      e.preventDefault();
      clearQueue();
    } else if (e.key === "PageUp" || e.key === "PageDown") {
      // The transcript scrolls from the input line.
      e.preventDefault();
      output.scrollTop += (e.key === "PageUp" ? -0.9 : 0.9) * output.clientHeight;
    }
  });
  endButton.addEventListener("click", endInput);

  // While the console asks, a key typed where no other control takes it (the page, the
  // window, the transcript) goes to the input line: focus moves there before the key acts.
  const CONTROLS = "button, input, select, textarea, a[href], [contenteditable]";
  document.addEventListener("keydown", (e) => {
    if (e.defaultPrevented || e.ctrlKey || e.altKey || e.metaKey || !asking()) return;
    const active = document.activeElement;
    if (active === input || (active && active !== canvas && active.closest(CONTROLS))) return;
    if (e.key.length === 1 || e.key === "Backspace" || (e.key === "Enter" && !e.repeat)) input.focus({ preventScroll: true });
  });

  // ---- the plot's hold -------------------------------------------------------------------

  let holdTimer = null;

  const seconds = (s) => (Math.round(s * 1000) / 1000).toString() + (s === 1 ? " second" : " seconds");

  // A plot holds for msec (the page takes no presses meanwhile); -1 when the hold is over.
  function hold(msec, virtualClock) {
    clearInterval(holdTimer);
    holdTimer = null;
    holdLeft.hidden = msec < 0;
    if (msec < 0) {
      if (!stopped) {
        status.textContent = "Running";
        startOver.hidden = true;
      }
      return;
    }
    status.textContent = "The plot stays for " + seconds(msec / 1000) + ".";
    const end = performance.now() + msec;
    const tick = () => {
      // The virtual clock does not move while it holds.
      const left = virtualClock ? msec : Math.max(0, end - performance.now());
      holdLeft.textContent = Math.ceil(left / 1000) + " s left";
    };
    tick();
    if (!virtualClock) holdTimer = setInterval(tick, 1000);
    startOver.hidden = false;
  }

  // ---- the end ---------------------------------------------------------------------------

  function stop() {
    stopped = true;
    input.disabled = true;
    endButton.disabled = true;
    input.classList.remove("asking");
    question.textContent = "";
    hold(-1);
    if (window.plotgraphWindow) window.plotgraphWindow.stop();
  }

  function finished(code) {
    exitStatus = code;
    stop();
    status.textContent = code === 0 ? "Ended (EXIT)" : "Ended with status " + code;
    show((code === 0 ? "\nPLOT GRAPH has ended (EXIT)." : "\nPLOT GRAPH has ended (status " + code + ").") + " Start over runs it again.\n", "note");
    showPending();
    startOver.hidden = false;
    output.scrollTop = output.scrollHeight;
  }

  // ---- loading and running the program -----------------------------------------------------

  window.plotgraphConsole = { asking };

  const SERVE_ME =
    "This page must be served by a web server, not opened as a file: run scripts/web, or any static server " +
    "in its folder (such as python3 -m http.server), and open the address it prints.";

  // The program's code, fetched (the page preloads it) and compiled while the page and the
  // module's script load, instead of after. A server that does not send it as
  // application/wasm makes the streaming compile fail: it is then compiled from its bytes.
  function compile(file) {
    return fetch(file).then((response) => {
      if (!response.ok) throw new Error(file + ": HTTP status " + response.status);
      const copy = response.clone();
      return WebAssembly.compileStreaming(response).catch((error) => {
        if (!(error instanceof TypeError)) throw error;
        return copy.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
      });
    });
  }

  function loadScript(file) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = file;
      script.onload = resolve;
      script.onerror = () => reject(new Error(file + " did not load"));
      document.body.appendChild(script);
    });
  }

  let current = null; // the run whose calls reach the page
  let compiled = null;

  // What the program calls, for one run: once another run started, its calls do nothing and
  // its waits never end, so an old run left in a pause stays there.
  function gated(run, object) {
    const o = {};
    for (const [name, value] of Object.entries(object)) {
      o[name] = typeof value === "function" ? (...args) => (current === run ? value(...args) : new Promise(() => {})) : value;
    }
    return o;
  }

  function start() {
    const run = {};
    current = run;
    const ifCurrent = (f) => (...args) => (current === run ? f(...args) : undefined);
    const module = {
      canvas,
      // The program with threads starts with the workers its pool takes: one computing thread
      // per core, at most 8, the program's own included (it is loaded only with two cores or
      // more: emscripten would wait for ever for a pool of none).
      plotgraphWorkers: Math.min(navigator.hardwareConcurrency, 8) - 1,
      plotgraphWindow: gated(run, window.plotgraphWindow),
      plotgraphConsole: gated(run, { read, write, hold }),
      plotgraphDriver: window.plotgraphDriver && gated(run, window.plotgraphDriver),
      instantiateWasm(imports, receive) {
        compiled
          .then((wasm) => WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm)))
          .catch((error) => module.onAbort("the program's code cannot be loaded: " + error));
        return {};
      },
      print: ifCurrent((text) => show(text + "\n", "stdout")),
      printErr: ifCurrent((text) => show(text + "\n", "stderr")),
      onRuntimeInitialized: ifCurrent(() => {
        status.textContent = "Running";
        input.disabled = false;
        endButton.disabled = false;
      }),
      onExit: ifCurrent(finished),
      onAbort: ifCurrent((what) => {
        failure = String(what);
        stop();
        status.textContent = "Stopped by an error";
        show("\nPLOT GRAPH stopped: " + failure + "\n" + (/cannot be loaded/.test(failure) ? "" : "Start over runs it again.\n"), "stderr");
        startOver.hidden = /cannot be loaded/.test(failure);
      }),
    };
    // The driver and the tests reach the program's exports through Module.
    window.Module = module;
    window.createPlotGraph(module);
  }

  // Up to max bytes of one typed line, once there is one; null at the end of input.
  function read(max) {
    return new Promise((resolve) => {
      reader = { max, resolve };
      if (asking()) ask();
      hand();
    });
  }

  function write(streamNumber, bytes) {
    (streamNumber === 2 ? err : out).write(bytes);
  }

  // Runs the program again in place: the transcript stays, with a line where the new run
  // begins; what was typed ahead for the old run is dropped.
  function restart() {
    stop();
    // The old run stays where it waits; its workers, if any, go.
    if (window.Module && window.Module.PThread) window.Module.PThread.terminateAllThreads();
    clearQueue();
    queued.length = 0;
    showQueue();
    reader = null;
    ended = false;
    stopped = false;
    exitStatus = null;
    failure = null;
    startOver.hidden = true;
    status.textContent = "Starting over…";
    input.disabled = false;
    show("\n---- PLOT GRAPH started over ----\n", "note");
    showPending();
    atLineStart = true;
    output.scrollTop = output.scrollHeight;
    window.plotgraphWindow.reset();
    start();
  }
  startOver.addEventListener("click", restart);

  if (location.protocol === "file:") {
    status.textContent = "Not served";
    show(SERVE_ME + "\n", "stderr");
    failure = SERVE_ME;
  } else {
    compiled = compile(window.plotgraphProgram + ".wasm");
    loadScript(window.plotgraphProgram + ".js").then(start, (error) => {
      failure = error.message;
      status.textContent = "Stopped by an error";
      show("\nPLOT GRAPH stopped: " + failure + "\n", "stderr");
    });
  }

  window.plotgraphPage = {
    state() {
      return {
        waitingForPress: !stopped && window.plotgraphWindow.waitingForPress(),
        waitingForLine: asking(),
        exitStatus,
        failure,
      };
    },
    takeOutput() {
      return { out: out.take(), err: err.take() };
    },
    // Bytes the keyboard cannot type (control characters, an unfinished last line).
    feed(bytes) {
      const data = new Uint8Array(bytes);
      enqueue(data, new TextDecoder().decode(data));
    },
    // The window's own picture (PNG data URL) and size, whatever the canvas is scaled to.
    picture: () => window.plotgraphWindow.picture(),
    windowSize: () => window.plotgraphWindow.size(),
  };

  // exit() ends the program by throwing its status through the page's event loop; that is
  // the normal end, already shown by finished().
  window.addEventListener("error", (e) => {
    if (e.error && e.error.name === "ExitStatus") e.preventDefault();
  });
})();
