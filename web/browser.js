// Headless Chromium for the browser driver, the browser tests and the figures: Debian's
// chromium through puppeteer-core (installed by scripts/web into web/node_modules; nothing
// downloads a browser), each run with a new empty profile that is removed afterwards.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");

// Without these, Chromium's own connections are refused on machines without a network, and
// it keeps retrying them.
const FLAGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

function chromiumPath() {
  return process.env.PLOTGRAPH_CHROMIUM || "/usr/bin/chromium";
}

// puppeteer-core from web/node_modules; null (and a message on stderr) when it is missing.
function loadPuppeteer(who) {
  try {
    return require(path.join(__dirname, "node_modules", "puppeteer-core"));
  } catch (error) {
    process.stderr.write(
      who + ": puppeteer-core is not installed (run scripts/web --build-only): " + error.message + "\n"
    );
    return null;
  }
}

// Resolves with { browser, close() }; close() ends the browser and removes its profile.
async function launch(puppeteer) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "plotgraph-chromium-"));
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: chromiumPath(),
      headless: true,
      args: FLAGS.concat(["--user-data-dir=" + profile]),
      timeout: 120000,
      protocolTimeout: 600000,
    });
  } catch (error) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  return {
    browser,
    async close() {
      try {
        await browser.close();
      } finally {
        fs.rmSync(profile, { recursive: true, force: true });
      }
    },
  };
}

module.exports = { FLAGS, chromiumPath, loadPuppeteer, launch };
