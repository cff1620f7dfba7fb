#!/usr/bin/env node
// Which functions of the browser build must Asyncify instrument? Exactly those that can be on
// the stack when the program waits: the callers, direct or not, of the imports that suspend
// (the EM_ASYNC_JS functions of the given sources: pauses, input waits, console reads).
// Asyncify's own analysis takes every indirect call for one that may suspend, and so
// instruments most of the program, its hot loops included.
//
//   node web/asyncify.js list  WASM SYMBOLS [OPTIONS] SOURCE...
//       the functions of a link without Asyncify that can reach a suspending import, as a
//       JSON list for -sASYNCIFY_ONLY=@FILE (written to the --out FILE, else printed)
//   node web/asyncify.js check WASM SYMBOLS [OPTIONS] SOURCE...
//       fails (status 1, naming them) when a function of the final build that can reach a
//       suspending import was not instrumented, or when a rule below matched nothing
//   Both fail when a function that can reach a suspending import is called only through
//   pointers and no --through route leads to it: its callers would go uninstrumented.
//
//   --through "CALLERS=>CALLEES"  an indirect route to a wait: the indirect calls made in
//       the CALLERS can reach the CALLEES of their signature; each side is names with "*"
//       for any text, apart by "|". A rule that matches no call fails the build: the
//       program changed, and the route must be looked at again.
//   --never NAME  a function whose waits never suspend (its calls are left out)
//   --out FILE    where list writes
//
// WASM is read through binaryen's wasm-dis; SYMBOLS is the map emcc writes with
// --emit-symbol-map (index:name). The call graph is exact for direct calls and for calls
// through an invoke_* import (the JavaScript side of exception handling) whose first argument,
// the table entry called, is a constant. Other indirect calls (virtual functions, function
// pointers) cannot be told apart in the binary: a table index is a small number that
// constants and data hold everywhere. They reach a wait only by the --through routes.
"use strict";

const fs = require("fs");
const { spawnSync } = require("child_process");

const WAT_TYPES = { i: "i32", j: "i64", f: "f32", d: "f64", v: "none" };
const INVOKE = /^(?:legalimport\$|legalfunc\$)?invoke_([a-z]+)$/;

function usage() {
  process.stderr.write("usage: node web/asyncify.js list|check WASM SYMBOLS [--through R] [--never F] [--out FILE] SOURCE...\n");
  process.exit(2);
}

// "a*b|c" -> a test of a whole name.
function patterns(text) {
  const alternatives = text.split("|").map((p) => new RegExp("^" + p.split("*").map((s) => s.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")).join(".*") + "$"));
  return (name) => alternatives.some((re) => re.test(name));
}

// index -> name, with emcc's escapes (\28 for "(") undone.
function readSymbols(file) {
  const names = new Map();
  for (const line of fs.readFileSync(file, "utf8").split("\n")) {
    const colon = line.indexOf(":");
    if (colon < 0) continue;
    const name = line.slice(colon + 1).replace(/\\([0-9a-f]{2})/g, (m, hex) => String.fromCharCode(parseInt(hex, 16)));
    names.set(Number(line.slice(0, colon)), name);
  }
  return names;
}

// The imports the sources declare with EM_ASYNC_JS: the ones that suspend.
function suspendingImports(sources) {
  const found = new Set();
  for (const source of sources) {
    for (const m of fs.readFileSync(source, "utf8").matchAll(/EM_ASYNC_JS\(\s*[\w:*\s]+?\s*,\s*(\w+)\s*,/g)) found.add(m[1]);
  }
  if (found.size === 0) throw new Error("no EM_ASYNC_JS function in " + sources.join(" "));
  return found;
}

// "(param $0 i32) (param $1 f64) (result i32)" or "(param i32 f64) (result i32)" -> "i32 f64=>i32".
function signatureOf(header) {
  const params = [];
  for (const m of header.matchAll(/\(param ([^)]*)\)/g)) params.push(...m[1].split(/\s+/).filter((t) => t && !t.startsWith("$")));
  const result = /\(result ([^)]*)\)/.exec(header);
  return params.join(" ") + "=>" + (result ? result[1].trim() : "none");
}

// binaryen's type names: "$i32_i32_=>_none", "$none_=>_i32".
function signatureOfTypeName(name) {
  const [params, result] = name.replace(/^\$/, "").split("_=>_");
  return (params === "none" ? "" : params.split("_").join(" ")) + "=>" + result;
}

// invoke_vid calls a table function void(int, double): its letters after the first are the
// invoke's parameters, the first of them the table index.
function signatureOfInvoke(letters) {
  return letters.slice(2).split("").map((c) => WAT_TYPES[c]).join(" ") + "=>" + WAT_TYPES[letters[0]];
}

// The module: functions by symbol index, each with name, signature, its body's lines, its
// direct and constant-invoke callees, and the signatures of its other indirect calls.
function readModule(wasm, symbols) {
  const dis = spawnSync("wasm-dis", [wasm], { encoding: "utf8", maxBuffer: 1 << 30 });
  if (dis.status !== 0) throw new Error("wasm-dis " + wasm + " failed: " + dis.stderr);
  const names = readSymbols(symbols);
  const functions = new Map();
  const table = new Map(); // table index -> function index
  let imports = 0;
  const indexOf = (ref) => (ref.startsWith("fimport$") ? Number(ref.slice(8)) : imports + Number(ref));
  let current = null;
  for (const line of dis.stdout.split("\n")) {
    let m;
    if ((m = /^ \(import "[^"]*" "[^"]*" \(func \$fimport\$(\d+)(.*)\)\)$/.exec(line))) {
      const index = Number(m[1]);
      functions.set(index, { name: names.get(index), signature: signatureOf(m[2]), imported: true, lines: [] });
      imports = Math.max(imports, index + 1);
    } else if ((m = /^ \(func \$(\d+)(.*)$/.exec(line))) {
      current = { name: names.get(imports + Number(m[1])), signature: signatureOf(m[2]), imported: false, lines: [] };
      functions.set(imports + Number(m[1]), current);
    } else if ((m = /^ \(elem \(i32\.const (\d+)\) (.*)\)$/.exec(line))) {
      current = null;
      m[2].split(" ").forEach((ref, k) => table.set(Number(m[1]) + k, indexOf(ref.slice(1))));
    } else if (/^ \(/.test(line)) {
      current = null;
    } else if (current) {
      current.lines.push(line);
    }
  }
  for (const f of functions.values()) {
    if (f.name === undefined) throw new Error("the symbol map does not match " + wasm);
  }
  for (const f of functions.values()) {
    f.calls = new Set();
    f.indirect = new Set();
    f.lines.forEach((line, k) => {
      for (const m of line.matchAll(/\(call \$(fimport\$\d+|\d+)(\)|$)/g)) {
        const callee = indexOf(m[1]);
        f.calls.add(callee);
        const invoke = INVOKE.exec(functions.get(callee).name);
        if (!invoke) continue;
        // Its first argument, if any, is printed on the next line.
        const constant = m[2] === "" && /^\s*\(i32\.const (\d+)\)$/.exec(f.lines[k + 1] || "");
        if (constant) f.calls.add(table.get(Number(constant[1])));
        else f.indirect.add(signatureOfInvoke(invoke[1]));
      }
      for (const m of line.matchAll(/\(call_indirect \(type (\$[^)]+)\)/g)) f.indirect.add(signatureOfTypeName(m[1]));
    });
  }
  return { functions, tableFunctions: new Set(table.values()) };
}

// Indices of the functions that can reach a suspending import (imports included), and the
// routes that took part.
function canSuspend({ functions, tableFunctions }, suspending, routes, never) {
  const callers = new Map();
  const edge = (from, to) => {
    if (!callers.has(to)) callers.set(to, new Set());
    callers.get(to).add(from);
  };
  const calledDirectly = new Set();
  const routed = new Set();
  for (const [index, f] of functions) {
    for (const callee of f.calls) calledDirectly.add(callee);
    if (never(f.name)) continue;
    for (const callee of f.calls) edge(index, callee);
  }
  const used = routes.map(() => false);
  routes.forEach((route, r) => {
    for (const [index, f] of functions) {
      if (never(f.name) || !route.callers(f.name)) continue;
      for (const target of tableFunctions) {
        const t = functions.get(target);
        if (f.indirect.has(t.signature) && route.callees(t.name)) {
          edge(index, target);
          routed.add(target);
          used[r] = true;
        }
      }
    }
  });
  const reached = new Set();
  for (const [index, f] of functions) if (f.imported && suspending.has(f.name)) reached.add(index);
  const present = new Set([...reached].map((i) => functions.get(i).name));
  const absent = [...suspending].filter((n) => !present.has(n));
  if (absent.length) throw new Error("suspending imports missing from the module: " + absent.join(" "));
  const todo = [...reached];
  while (todo.length) {
    for (const caller of callers.get(todo.pop()) || []) {
      if (!reached.has(caller)) {
        reached.add(caller);
        todo.push(caller);
      }
    }
  }
  // A function that can wait and is only ever called through a pointer (a lambda held in a
  // std::function, a virtual function, a function whose address is kept) has callers the
  // graph cannot see: some route must name them, or they would be left uninstrumented.
  const unrouted = [...reached].filter((i) => tableFunctions.has(i) && !calledDirectly.has(i) && !routed.has(i));
  return { reached, used, unrouted };
}

// The global Asyncify keeps its state in: the one asyncify_start_unwind sets to 1.
function stateGlobal(functions) {
  for (const f of functions.values()) {
    if (f.name !== "asyncify_start_unwind") continue;
    const m = /\(global\.set (\$\S+)\s*\(i32\.const 1\)/.exec(f.lines.join("\n"));
    if (m) return m[1];
  }
  throw new Error("no Asyncify in this module (asyncify_start_unwind not found)");
}

// A name as -sASYNCIFY_ONLY takes it: emcc reads "?" as a comma and "." as a space, and the
// pass finds where a name ends by its brackets. A name it cannot take as it is (a copy that
// clang or binaryen numbered, "f().1"; an operator<< whose angle brackets do not pair)
// becomes a pattern: its plain beginning and one "*", which may take in a few more functions
// (the pass escapes a pattern's brackets and blanks, and fails on more than one "*").
function listName(name) {
  const count = (c) => name.split(c).length - 1;
  if (name.includes(".") || count("<") !== count(">") || count("(") !== count(")")) {
    return /^[A-Za-z0-9_:~$]*/.exec(name)[0] + "*";
  }
  return name.replace(/,/g, "?");
}

function parseArguments(args) {
  const o = { routes: [], never: [], sources: [], out: null };
  for (let k = 0; k < args.length; ++k) {
    if (args[k] === "--through" && k + 1 < args.length) {
      const [callers, callees] = args[++k].split("=>");
      if (callees === undefined) usage();
      o.routes.push({ text: args[k], callers: patterns(callers), callees: patterns(callees) });
    } else if (args[k] === "--never" && k + 1 < args.length) {
      o.never.push(args[++k]);
    } else if (args[k] === "--out" && k + 1 < args.length) {
      o.out = args[++k];
    } else {
      o.sources.push(args[k]);
    }
  }
  return o;
}

function main() {
  const [mode, wasm, symbols, ...rest] = process.argv.slice(2);
  if (!["list", "check"].includes(mode) || !wasm || !symbols) usage();
  const o = parseArguments(rest);
  if (o.sources.length === 0) usage();
  const module = readModule(wasm, symbols);
  const { functions } = module;
  const never = o.never.length ? patterns(o.never.join("|")) : () => false;
  const { reached, used, unrouted } = canSuspend(module, suspendingImports(o.sources), o.routes, never);
  if (unrouted.length) {
    process.stderr.write(
      "asyncify: these functions can wait and are called only through pointers, but no route leads to them; name the calls that reach them with --through:\n" +
        unrouted.map((i) => "  " + functions.get(i).name + "\n").join("")
    );
    return 1;
  }
  const stale = o.routes.filter((route, r) => !used[r]);
  if (stale.length) {
    process.stderr.write("asyncify: no indirect call follows these routes any more; look at them again:\n" + stale.map((r) => "  " + r.text + "\n").join(""));
    return 1;
  }
  const instrument = [...reached].filter((i) => !functions.get(i).imported);
  if (mode === "list") {
    const entries = new Set(instrument.map((i) => listName(functions.get(i).name)));
    const prefixes = [...entries].filter((e) => e.endsWith("*")).map((e) => e.slice(0, -1));
    const list = [...entries].filter((e) => e.endsWith("*") || !prefixes.some((p) => e.startsWith(p))).sort();
    const text = JSON.stringify(list, null, 1) + "\n";
    if (o.out) fs.writeFileSync(o.out, text);
    else process.stdout.write(text);
    return 0;
  }
  const read = "(global.get " + stateGlobal(functions) + ")";
  const missed = instrument.filter((i) => !functions.get(i).lines.some((line) => line.includes(read)));
  if (missed.length) {
    process.stderr.write(
      "asyncify: these functions can be on the stack while the program waits, but are not instrumented:\n" +
        missed.map((i) => "  " + functions.get(i).name + "\n").join("")
    );
    return 1;
  }
  const total = [...functions.values()].filter((f) => !f.imported).length;
  process.stdout.write("asyncify: " + instrument.length + " of " + total + " functions can be on the stack while the program waits; all are instrumented\n");
  return 0;
}

try {
  process.exitCode = main();
} catch (error) {
  process.stderr.write("asyncify: " + error.message + "\n");
  process.exitCode = 1;
}
