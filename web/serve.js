// A static file server for the page, on 127.0.0.1 only: plotgraph.html, .js, .wasm and the
// page's own files, from one folder. Used by scripts/web and the browser driver.
//
//   node web/serve.js DIR [PORT]     serves DIR and prints the address (PORT 0: any free one)
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");

const types = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
};

// Resolves with the listening server; only files directly under dir are served.
function serve(dir, port = 0) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://localhost").pathname).replace(/^\/+/, "");
    const file = path.join(root, name === "" ? "plotgraph.html" : name);
    if (path.dirname(file) !== root || !(path.extname(file) in types)) {
      res.writeHead(404).end("not found\n");
      return;
    }
    fs.readFile(file, (error, body) => {
      if (error) {
        res.writeHead(404).end("not found\n");
        return;
      }
      res.writeHead(200, { "Content-Type": types[path.extname(file)], "Cache-Control": "no-cache" });
      res.end(body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [dir, port] = process.argv.slice(2);
  if (!dir || !fs.existsSync(path.join(dir, "plotgraph.html"))) {
    console.error("usage: node web/serve.js DIR [PORT]   (DIR holds plotgraph.html)");
    process.exit(2);
  }
  serve(dir, Number(port || 0)).then(
    (server) => {
      console.log("PLOT GRAPH is served at http://127.0.0.1:" + server.address().port + "/plotgraph.html");
      console.log("Press Ctrl-C to stop.");
    },
    (error) => {
      console.error("cannot serve: " + error.message);
      process.exit(1);
    }
  );
}
