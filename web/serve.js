// A static file server for the page: plotgraph.html, .js, .wasm and the page's own files, from
// one folder. Used by scripts/web, the browser driver and the tests; a teacher can serve a room
// with --host 0.0.0.0.
//
//   node web/serve.js DIR [PORT] [--host ADDR]
//       serves DIR and prints the address and who can reach it (PORT 0: any free one;
//       ADDR 127.0.0.1 by default, this computer only)
//
// Every request gets an answer: a path that does not decode is 400, one with a NUL, outside
// the folder or not a page file 404. Files carry a validator (ETag, Last-Modified), so a
// reload costs a 304, and are gzipped when the browser takes it. The page is cross-origin
// isolated (COOP/COEP), which lets it load the build with threads.
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
};
// PNG is compressed already.
const COMPRESSIBLE = new Set([".html", ".css", ".js", ".wasm"]);

// The file a request path names under root, or an HTTP status: 400 when it does not decode,
// 404 when it has a NUL, leaves the folder or is not a page file.
function fileFor(root, url, types) {
  if (typeof url !== "string" || !url.startsWith("/")) return 400;
  let name;
  try {
    name = decodeURIComponent(url.replace(/[?#].*$/s, ""));
  } catch (error) {
    return 400;
  }
  name = name.replace(/^\/+/, "");
  if (name.includes("\0") || name.includes("/") || name.includes("\\")) return 404;
  const file = path.join(root, name === "" ? "plotgraph.html" : name);
  if (path.dirname(file) !== root || !Object.prototype.hasOwnProperty.call(types, path.extname(file))) return 404;
  return file;
}

const accepts = (req, coding) =>
  String(req.headers["accept-encoding"] || "")
    .split(",")
    .some((part) => {
      const [name, ...params] = part.trim().split(";");
      return name.trim().toLowerCase() === coding && !params.some((p) => /^\s*q\s*=\s*0(\.0*)?\s*$/.test(p));
    });

// Whether the browser's copy (its If-None-Match or If-Modified-Since) is still current.
function fresh(req, etag, modified) {
  const match = req.headers["if-none-match"];
  if (match !== undefined) return match.split(",").some((tag) => tag.trim().replace(/^W\//, "") === etag || tag.trim() === "*");
  const since = Date.parse(req.headers["if-modified-since"] || "");
  return !Number.isNaN(since) && Math.floor(modified / 1000) * 1000 <= since;
}

function answer(res, status, text) {
  res.writeHead(status, { "Content-Type": "text/plain; charset=utf-8", "Content-Length": Buffer.byteLength(text) });
  res.end(res.req.method === "HEAD" ? undefined : text);
}

// Resolves with the listening server. Options: port (0: any free one), host, and types (the
// Content-Type by extension, to stand in for another server's).
function serve(dir, { port = 0, host = "127.0.0.1", types = TYPES } = {}) {
  const root = path.resolve(dir);
  const gzipped = new Map(); // file -> { etag, body }: compressed once per version
  const server = http.createServer((req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.setHeader("Allow", "GET, HEAD");
      answer(res, 405, "method not allowed\n");
      return;
    }
    const file = fileFor(root, req.url, types);
    if (typeof file === "number") {
      answer(res, file, file === 400 ? "bad request\n" : "not found\n");
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        answer(res, 404, "not found\n");
        return;
      }
      const extension = path.extname(file);
      const etag = '"' + stat.size.toString(16) + "-" + Math.floor(stat.mtimeMs).toString(16) + '"';
      const compress = COMPRESSIBLE.has(extension) && accepts(req, "gzip");
      const headers = {
        "Content-Type": types[extension],
        "Cache-Control": "no-cache",
        ETag: compress ? etag.slice(0, -1) + '-gz"' : etag,
        "Last-Modified": stat.mtime.toUTCString(),
        Vary: "Accept-Encoding",
        "Cross-Origin-Opener-Policy": "same-origin",
        "Cross-Origin-Embedder-Policy": "require-corp",
        "X-Content-Type-Options": "nosniff",
      };
      if (fresh(req, headers.ETag, stat.mtimeMs)) {
        res.writeHead(304, headers).end();
        return;
      }
      fs.readFile(file, (readError, body) => {
        if (readError) {
          answer(res, 404, "not found\n");
          return;
        }
        if (compress) {
          const kept = gzipped.get(file);
          if (kept && kept.etag === etag) {
            body = kept.body;
          } else {
            body = zlib.gzipSync(body, { level: 9 });
            gzipped.set(file, { etag, body });
          }
          headers["Content-Encoding"] = "gzip";
        }
        headers["Content-Length"] = body.length;
        res.writeHead(200, headers);
        res.end(req.method === "HEAD" ? undefined : body);
      });
    });
  });
  // A request the HTTP parser cannot read gets its 400 from here rather than an exception.
  server.on("clientError", (error, socket) => {
    if (socket.writable) socket.end("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
    else socket.destroy();
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}

// The addresses a browser uses to reach a server listening on host, and who that lets in.
function reach(host, port) {
  const url = (address) => "http://" + (address.includes(":") ? "[" + address + "]" : address) + ":" + port + "/plotgraph.html";
  const loopback = /^(127\.|::1$|localhost$)/.test(host);
  if (loopback) return { who: "Only this computer can open it.", urls: [url(host)] };
  const any = host === "0.0.0.0" || host === "::";
  const urls = [];
  if (any) {
    for (const list of Object.values(os.networkInterfaces())) {
      for (const a of list || []) {
        if (!a.internal && (a.family === "IPv4" || a.family === 4 || host === "::")) urls.push(url(a.address));
      }
    }
  } else {
    urls.push(url(host));
  }
  return { who: "Every computer that can reach this one on the network can open it.", urls: urls.length ? urls : [url(host)] };
}

module.exports = { serve, reach, TYPES };

if (require.main === module) {
  const args = process.argv.slice(2);
  let host = "127.0.0.1";
  const rest = [];
  for (let k = 0; k < args.length; ++k) {
    if (args[k] === "--host" && k + 1 < args.length) host = args[++k];
    else rest.push(args[k]);
  }
  const [dir, port] = rest;
  const portNumber = Number(port || 0);
  if (!dir || rest.length > 2 || !fs.existsSync(path.join(dir, "plotgraph.html")) || !Number.isInteger(portNumber) || portNumber < 0 || portNumber > 65535 || host === "") {
    console.error("usage: node web/serve.js DIR [PORT] [--host ADDR]   (DIR holds plotgraph.html)");
    process.exit(2);
  }
  serve(dir, { port: portNumber, host }).then(
    (server) => {
      const { who, urls } = reach(host, server.address().port);
      console.log("PLOT GRAPH is served at " + urls.join(" and "));
      console.log(who + " Press Ctrl-C to stop.");
    },
    (error) => {
      console.error("cannot serve: " + error.message);
      process.exit(1);
    }
  );
}
