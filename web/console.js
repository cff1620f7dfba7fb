// The console panel of the PLOT GRAPH page and the module's settings. What the program writes
// on its standard output and error is shown as it comes; the input line feeds its standard
// input a line at a time, as a terminal does (platform/window_web.cpp waits on it without
// blocking the page). Lines typed while nothing asks wait, shown as typed ahead, for the
// next question. While the console asks, keys typed anywhere on the page outside another
// control go to the input line. window.plotgraphPage lets the browser driver read the state
// and the output.
"use strict";

(function () {
  const output = document.getElementById("console-output");
  const ahead = document.getElementById("console-ahead");
  const form = document.getElementById("console-form");
  const input = document.getElementById("console-input");
  const question = document.getElementById("console-question");
  const status = document.getElementById("status");
  const canvas = document.getElementById("window");
  const encoder = new TextEncoder();

  let exitStatus = null;
  let failure = null;
  let stopped = false; // the program ended or stopped: nothing more is read

  // ---- output ----------------------------------------------------------------------------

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

  // Appends the waiting text, one span per run of the same kind (stdout, stderr, typed,
  // note); the view follows unless the reader has scrolled back.
  function showPending() {
    showScheduled = false;
    if (pending.length === 0) return;
    const atBottom = output.scrollTop + output.clientHeight >= output.scrollHeight - 4;
    for (const [text, kind] of pending.splice(0)) {
      const last = output.lastChild;
      if (last && last.dataset && last.dataset.kind === kind) {
        last.textContent += text;
      } else {
        const span = document.createElement("span");
        span.dataset.kind = kind;
        if (kind !== "stdout") span.className = kind;
        span.textContent = text;
        output.appendChild(span);
      }
    }
    if (atBottom) output.scrollTop = output.scrollHeight;
  }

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
  let ended = false; // the user ended the input (Ctrl-D on an empty line)
  let reader = null; // the program's pending read: { max, resolve }

  const asking = () => reader !== null && queued.length === 0 && !ended && !stopped;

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
      ahead.hidden = queued.length === 0;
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

  const console_ = {
    // Up to max bytes of one typed line, once there is one; null at the end of input.
    read(max) {
      return new Promise((resolve) => {
        reader = { max, resolve };
        if (asking()) ask();
        hand();
      });
    },
    write(streamNumber, bytes) {
      (streamNumber === 2 ? err : out).write(bytes);
    },
  };

  // A line for the program: read at once when it asks, else kept and shown as typed ahead.
  function enqueue(bytes, text) {
    const line = { bytes, text, shown: false, element: null };
    if (!asking()) {
      line.element = document.createElement("li");
      line.element.textContent = text.replace(/\n$/, "");
      ahead.querySelector("ol").appendChild(line.element);
      ahead.hidden = false;
    }
    queued.push(line);
    hand();
  }

  function send(line) {
    enqueue(encoder.encode(line + "\n"), line + "\n");
  }

  function endInput() {
    if (ended) return;
    ended = true;
    show("(end of input)\n", "note");
    hand();
  }

  form.addEventListener("submit", (e) => {
    e.preventDefault();
    if (input.disabled) return;
    const line = input.value;
    input.value = "";
    send(line);
  });
  input.addEventListener("keydown", (e) => {
    if (e.ctrlKey && (e.key === "d" || e.key === "D") && input.value === "") {
      e.preventDefault();
      endInput();
    } else if (e.key === "PageUp" || e.key === "PageDown") {
      // The transcript scrolls from the input line.
      e.preventDefault();
      output.scrollTop += (e.key === "PageUp" ? -0.9 : 0.9) * output.clientHeight;
    }
  });

  // While the console asks, a key typed where no other control takes it (the page, the
  // window, the transcript) goes to the input line: focus moves there before the key acts.
  const CONTROLS = "button, input, select, textarea, a[href], [contenteditable]";
  document.addEventListener("keydown", (e) => {
    if (e.defaultPrevented || e.ctrlKey || e.altKey || e.metaKey || !asking()) return;
    const active = document.activeElement;
    if (active === input || (active && active !== canvas && active.closest(CONTROLS))) return;
    if (e.key.length === 1 || e.key === "Backspace" || e.key === "Enter") input.focus({ preventScroll: true });
  });

  // ---- the end ---------------------------------------------------------------------------

  function stop() {
    stopped = true;
    input.disabled = true;
    input.classList.remove("asking");
    question.textContent = "";
    if (window.plotgraphWindow) window.plotgraphWindow.stop();
  }

  function finished(code) {
    exitStatus = code;
    stop();
    status.textContent = code === 0 ? "Ended (EXIT)" : "Ended with status " + code;
    show(
      (code === 0 ? "\nPLOT GRAPH has ended (EXIT)." : "\nPLOT GRAPH has ended (status " + code + ").") +
        " To start over, reload the page.\n",
      "note"
    );
    showPending();
    const again = document.createElement("button");
    again.type = "button";
    again.textContent = "Start over";
    again.addEventListener("click", () => location.reload());
    output.appendChild(again);
    output.scrollTop = output.scrollHeight;
  }

  window.plotgraphConsole = { asking };

  // The program's code, fetched (the page preloads it) and compiled while the page and the
  // module's script load, instead of after.
  const compiled = WebAssembly.compileStreaming(fetch("plotgraph.wasm"));

  window.Module = {
    canvas,
    plotgraphWindow: window.plotgraphWindow,
    plotgraphConsole: console_,
    plotgraphDriver: window.plotgraphDriver,
    instantiateWasm(imports, receive) {
      compiled
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch((error) => window.Module.onAbort("the program's code cannot be loaded: " + error));
      return {};
    },
    print: (text) => show(text + "\n", "stdout"),
    printErr: (text) => show(text + "\n", "stderr"),
    onRuntimeInitialized() {
      status.textContent = "Running";
      input.disabled = false;
    },
    onExit: finished,
    onAbort(what) {
      failure = String(what);
      stop();
      status.textContent = "Stopped by an error";
      show("\nPLOT GRAPH stopped: " + failure + "\nReload the page to start over.\n", "stderr");
    },
  };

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
    endInput,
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
