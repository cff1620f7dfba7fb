// The console panel of the PLOT GRAPH page and the module's settings. The program's standard
// output and error come here byte by byte and are shown as they come; the input line feeds
// its standard input (platform/window_web.cpp waits on read() without blocking the page).
// window.plotgraphPage lets the browser driver read the state and the output.
"use strict";

(function () {
  const output = document.getElementById("console-output");
  const form = document.getElementById("console-form");
  const input = document.getElementById("console-input");
  const status = document.getElementById("status");
  const encoder = new TextEncoder();

  // ---- output ----------------------------------------------------------------------------

  // Text in the panel, one span per run of the same kind (stdout, stderr, typed, note).
  function show(text, kind) {
    if (!text) return;
    const atBottom = output.scrollTop + output.clientHeight >= output.scrollHeight - 4;
    const last = output.lastChild;
    if (last && last.dataset.kind === kind) {
      last.textContent += text;
    } else {
      const span = document.createElement("span");
      span.dataset.kind = kind;
      if (kind !== "stdout") span.className = kind;
      span.textContent = text;
      output.appendChild(span);
    }
    if (atBottom) output.scrollTop = output.scrollHeight;
  }

  // A byte stream of the program: decoded as it comes, kept for the driver until taken.
  function stream(kind) {
    const decoder = new TextDecoder();
    const s = {
      unread: "",
      byte(b) {
        const text = decoder.decode(new Uint8Array([b]), { stream: true });
        s.unread += text;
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

  // ---- input -----------------------------------------------------------------------------

  const queued = []; // bytes typed and not yet read
  let ended = false; // the user ended the input (Ctrl-D on an empty line)
  let reader = null; // the program's pending read: { max, resolve }

  function hand() {
    if (!reader) return;
    if (queued.length === 0 && !ended) return;
    const { max, resolve } = reader;
    reader = null;
    input.classList.remove("asking");
    resolve(queued.length ? new Uint8Array(queued.splice(0, max)) : null);
  }

  const console_ = {
    // Up to max bytes of typed input, once there are any; null at the end of input.
    read(max) {
      return new Promise((resolve) => {
        reader = { max, resolve };
        if (queued.length === 0 && !ended) {
          input.classList.add("asking");
          if (document.activeElement !== input) input.focus({ preventScroll: true });
        }
        hand();
      });
    },
  };

  function send(line) {
    show(line + "\n", "typed");
    for (const b of encoder.encode(line + "\n")) queued.push(b);
    hand();
  }

  function endInput() {
    if (ended) return;
    ended = true;
    show("(end of input)\n", "note");
    hand();
  }

  form.addEventListener("submit", (e) => {
    e.preventDefault();
    const line = input.value;
    input.value = "";
    send(line);
  });
  input.addEventListener("keydown", (e) => {
    if (e.ctrlKey && (e.key === "d" || e.key === "D") && input.value === "") {
      e.preventDefault();
      endInput();
    }
  });

  // ---- the end ---------------------------------------------------------------------------

  let exitStatus = null;
  let failure = null;

  function finished(code) {
    exitStatus = code;
    input.disabled = true;
    input.classList.remove("asking");
    status.textContent = code === 0 ? "Ended (EXIT)" : "Ended with status " + code;
    show(
      (code === 0 ? "\nPLOT GRAPH has ended (EXIT)." : "\nPLOT GRAPH has ended (status " + code + ").") +
        " To start over, reload the page.\n",
      "note"
    );
    const again = document.createElement("button");
    again.type = "button";
    again.textContent = "Start over";
    again.addEventListener("click", () => location.reload());
    output.appendChild(again);
    output.scrollTop = output.scrollHeight;
  }

  window.Module = {
    canvas: document.getElementById("window"),
    plotgraphConsole: console_,
    plotgraphDriver: window.plotgraphDriver,
    stdin: () => null,
    stdout: out.byte,
    stderr: err.byte,
    print: (text) => show(text + "\n", "stdout"),
    printErr: (text) => show(text + "\n", "stderr"),
    onRuntimeInitialized() {
      status.textContent = "Running";
      input.disabled = false;
    },
    onExit: finished,
    onAbort(what) {
      failure = String(what);
      status.textContent = "Stopped by an error";
      input.disabled = true;
      show("\nPLOT GRAPH stopped: " + failure + "\nReload the page to start over.\n", "stderr");
    },
  };

  window.plotgraphPage = {
    state() {
      const module = window.Module.plotgraph || {};
      return {
        waitingForPress: !!module.waitingForPress,
        waitingForLine: reader !== null && queued.length === 0 && !ended,
        exitStatus,
        failure,
      };
    },
    takeOutput() {
      return { out: out.take(), err: err.take() };
    },
    // Bytes the keyboard cannot type (control characters, an unfinished last line).
    feed(bytes) {
      show(new TextDecoder().decode(new Uint8Array(bytes)), "typed");
      for (const b of bytes) queued.push(b);
      hand();
    },
    endInput,
  };

  // exit() ends the program by throwing its status through the page's event loop; that is
  // the normal end, already shown by finished().
  window.addEventListener("error", (e) => {
    if (e.error && e.error.name === "ExitStatus") e.preventDefault();
  });
})();
