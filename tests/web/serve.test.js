// web/serve.js as a browser and a careless or hostile page meet it: requests that do not
// decode, leave the folder or cannot be parsed get their answer and the server goes on; a
// reload revalidates instead of downloading again; text and wasm come gzipped when asked;
// the command line says who can reach the page.
"use strict";

const assert = require("assert");
const fs = require("fs");
const http = require("http");
const net = require("net");
const path = require("path");
const zlib = require("zlib");
const { spawn } = require("child_process");
const { test, before, after } = require("node:test");
const { serve } = require("../../web/serve.js");
const { folder } = require("./support.js");

let server;
let dir;
const PAGE = "<!DOCTYPE html><title>PLOT GRAPH</title>\n".repeat(50);

before(async () => {
  dir = folder("serve");
  fs.writeFileSync(path.join(dir, "plotgraph.html"), PAGE);
  fs.writeFileSync(path.join(dir, "plotgraph.wasm"), Buffer.alloc(4096, 7));
  fs.writeFileSync(path.join(dir, "notes.txt"), "not a page file\n");
  server = await serve(dir);
});

after(() => server && server.close());

function get(pathname, headers = {}, method = "GET") {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: "127.0.0.1", port: server.address().port, path: pathname, method, headers }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on("error", reject);
    req.end();
  });
}

// Bytes the HTTP client would not send: the first line of the answer.
function raw(bytes) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(server.address().port, "127.0.0.1", () => socket.end(bytes));
    let text = "";
    socket.on("data", (d) => (text += d));
    socket.on("end", () => resolve(text.split("\r\n")[0]));
    socket.on("error", reject);
  });
}

test("malformed and hostile paths are answered, and the server keeps serving", async () => {
  for (const [pathname, status] of [
    ["/%", 400],
    ["/%E0%A4%A", 400],
    ["/%ZZ", 400],
    ["/plotgraph.html%00.js", 404],
    ["/%00", 404],
    ["/../serve/plotgraph.html", 404],
    ["/..%2Fserve%2Fplotgraph.html", 404],
    ["/%2e%2e/%2e%2e/etc/hosts.html", 404],
    ["/sub%5Cplotgraph.html", 404],
    ["/notes.txt", 404],
    ["/missing.js", 404],
    ["/plotgraph.html", 200],
    ["/", 200],
    ["//plotgraph.html?x=%", 200],
  ]) {
    const r = await get(pathname);
    assert.strictEqual(r.status, status, pathname);
  }
  assert.match(await raw("GET / HTTP/1.1\r\nHost: x\r\nno colon here\r\n\r\n"), /^HTTP\/1\.1 400/);
  assert.match(await raw("GET /% HTTP/1.0\r\n\r\n"), /^HTTP\/1\.1 400/);
  assert.strictEqual((await get("/", {}, "DELETE")).status, 405);
  const r = await get("/plotgraph.html");
  assert.strictEqual(r.status, 200);
  assert.strictEqual(r.body.toString(), PAGE);
});

test("a reload revalidates: 304 for the same file, 200 once it changed; gzip only when asked", async () => {
  const first = await get("/plotgraph.wasm");
  assert.strictEqual(first.headers["content-type"], "application/wasm");
  assert.match(first.headers["cache-control"], /no-cache/);
  assert.strictEqual(first.headers["content-encoding"], undefined);
  assert.strictEqual(first.body.length, 4096);
  assert.strictEqual((await get("/plotgraph.wasm", { "If-None-Match": first.headers.etag })).status, 304);
  assert.strictEqual((await get("/plotgraph.wasm", { "If-Modified-Since": first.headers["last-modified"] })).status, 304);
  assert.strictEqual((await get("/plotgraph.wasm", { "If-None-Match": '"other"' })).status, 200);

  const zipped = await get("/plotgraph.wasm", { "Accept-Encoding": "br, gzip, deflate" });
  assert.strictEqual(zipped.headers["content-encoding"], "gzip");
  assert.ok(zipped.body.length < 100, "compressed to " + zipped.body.length);
  assert.deepStrictEqual(zlib.gunzipSync(zipped.body), first.body);
  // The compressed copy has a validator of its own.
  assert.notStrictEqual(zipped.headers.etag, first.headers.etag);
  assert.strictEqual((await get("/plotgraph.wasm", { "Accept-Encoding": "gzip", "If-None-Match": zipped.headers.etag })).status, 304);
  assert.strictEqual((await get("/plotgraph.wasm", { "Accept-Encoding": "gzip;q=0" })).headers["content-encoding"], undefined);

  const file = path.join(dir, "plotgraph.wasm");
  fs.writeFileSync(file, Buffer.alloc(4097, 8));
  fs.utimesSync(file, new Date(), new Date(Date.now() + 5000));
  const changed = await get("/plotgraph.wasm", { "If-None-Match": first.headers.etag, "Accept-Encoding": "gzip" });
  assert.strictEqual(changed.status, 200);
  assert.strictEqual(zlib.gunzipSync(changed.body).length, 4097);
});

// The first two lines the command prints, then it is stopped.
function startLines(args) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(__dirname, "..", "..", "web", "serve.js"), ...args]);
    let out = "";
    const timer = setTimeout(() => child.kill(), 20000);
    child.stdout.on("data", (d) => {
      out += d;
      if (out.split("\n").length > 2) child.kill();
    });
    child.on("error", reject);
    child.on("close", (code) => {
      clearTimeout(timer);
      resolve({ code, out });
    });
  });
}

test("the command says where the page is and who can reach it; bad usage is refused", async () => {
  const local = await startLines([dir, "0"]);
  assert.match(local.out, /^PLOT GRAPH is served at http:\/\/127\.0\.0\.1:\d+\/plotgraph\.html\nOnly this computer can open it\./);
  const room = await startLines([dir, "0", "--host", "0.0.0.0"]);
  assert.match(room.out, /^PLOT GRAPH is served at http:\/\/\S+:\d+\/plotgraph\.html/);
  assert.match(room.out, /\nEvery computer that can reach this one on the network can open it\./);
  for (const args of [[path.join(dir, "missing")], [dir, "70000"], [dir, "0", "extra"]]) {
    assert.strictEqual((await startLines(args)).code, 2, args.join(" "));
  }
});
