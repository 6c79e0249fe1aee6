// The Node client against the real sidecar and the stand-in host: the
// spell-check round, replies paired by id, and a new sidecar after the old
// one lost Illustrator, died or hung.
//
//     SIDECAR=.../illustrator-sidecar STANDIN=.../illustrator-standin node test/client-test.js
"use strict";

const assert = require("assert");
const { spawn, execFile } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const { SidecarClient, SidecarError, SidecarUnavailable } = require("../sidecar-client");

const SIDECAR = process.env.SIDECAR;
const STANDIN = process.env.STANDIN;
const SAMPLES = path.join(__dirname, "..", "..", "..", "standin", "samples");
const POSTER = path.join(SAMPLES, "book_fair.json");
const FLYER = path.join(SAMPLES, "client_guide.json");

// A stand-in host in its own runtime directory, driven through its control
// channel.
class Host {
  static start(env, document) {
    const host = new Host();
    host.process = spawn(STANDIN, [document], { env, stdio: ["pipe", "pipe", "inherit"] });
    host.lines = [];
    host.waiting = [];
    let buffered = "";
    host.process.stdout.setEncoding("utf8");
    host.process.stdout.on("data", (chunk) => {
      buffered += chunk;
      let end;
      while ((end = buffered.indexOf("\n")) >= 0) {
        const line = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
        const waiter = host.waiting.shift();
        if (waiter) waiter(line);
        else host.lines.push(line);
      }
    });
    return host.next().then((ready) => {
      assert.strictEqual(ready.event, "ready");
      return host;
    });
  }

  next() {
    if (this.lines.length) return Promise.resolve(this.lines.shift());
    return new Promise((resolve) => this.waiting.push(resolve));
  }

  control(command) {
    this.process.stdin.write(JSON.stringify(command) + "\n");
    return this.next();
  }

  quit() {
    return new Promise((resolve) => {
      this.process.once("close", resolve);
      this.process.stdin.end();
    });
  }
}

const runtimes = [];

// The environment of a host and its sidecars: a runtime directory of their
// own (mode 0700), so that they find each other and nothing else.
function runtimeEnv() {
  const runtime = fs.mkdtempSync(path.join(os.tmpdir(), "node-client-"));
  runtimes.push(runtime);
  return Object.assign({}, process.env, { XDG_RUNTIME_DIR: runtime });
}

async function rejection(promise) {
  try {
    await promise;
  } catch (error) {
    return error;
  }
  assert.fail("the request did not fail");
}

const cases = {
  async "the spell-check round corrects the poster"() {
    const env = runtimeEnv();
    const host = await Host.start(env, POSTER);
    try {
      const round = path.join(__dirname, "..", "spell-check-round.js");
      const output = await new Promise((resolve, reject) => {
        execFile(process.execPath, [round, SIDECAR], { env }, (error, stdout) =>
          error ? reject(new Error(`status ${error.code}: ${stdout}`)) : resolve(stdout));
      });
      const lines = output.split("\n");
      assert.match(lines[0], /^illustrator-sidecar \d+\.\d+\.\d+, Illustrator 28\.0\.0$/);
      assert.deepStrictEqual(lines.slice(1), [
        "1 misspelt words",
        'selected "\u0111\u01b0\u01a1c" in 2 at 56 to 60',
        "replaced 1 of 1: replaced",
        "0 misspelt words left",
        "sidecar exited with status 0",
        "",
      ]);
    } finally {
      await host.quit();
    }
  },

  async "replies are paired with their requests by id"() {
    const env = runtimeEnv();
    const host = await Host.start(env, FLYER);
    const sidecar = new SidecarClient({ command: SIDECAR, env });
    try {
      const [located, info, applied, refused] = await Promise.all([
        sidecar.locateSelection(),
        sidecar.sidecarInfo(),
        sidecar.applyEdits([{ objectId: "Caption", start: 0, end: 5, replacement: "Image" },
                            { objectId: "Leaf", start: 7, end: 9, expected: "\ud83c\udf42", replacement: "\ud83c\udf41" }]),
        rejection(sidecar.applyEdits([{ objectId: "Leaf", start: "7", end: 9, replacement: "x" }])),
      ]);
      assert.deepStrictEqual([located.objectId, located.start, located.end, located.text],
                             ["6", 8, 17, "bookshops"]);
      assert.strictEqual(info.illustrator, "attached");
      assert.deepStrictEqual(applied.results, [{ status: "ambiguous" }, { status: "replaced" }]);
      assert.ok(refused instanceof SidecarError);
      assert.deepStrictEqual([refused.code, refused.details], ["invalid_request", { item: 0, member: "start" }]);
      assert.strictEqual(await sidecar.close(), 0);
    } finally {
      await host.quit();
    }
  },

  async "a sidecar that lost Illustrator is replaced"() {
    const env = runtimeEnv();
    let starts = 0;
    const sidecar = new SidecarClient({ command: SIDECAR, env, onStart: () => starts++ });
    const first = await Host.start(env, POSTER);
    assert.strictEqual((await sidecar.captureDocumentFrames()).frames.length, 3);
    await first.quit();
    const second = await Host.start(env, FLYER);
    try {
      const lost = await rejection(sidecar.captureDocumentFrames());
      assert.ok(lost instanceof SidecarError);
      assert.deepStrictEqual([lost.code, lost.restarted], ["no_active_document", true]);
      // Sent again, the request reaches the new Illustrator.
      assert.strictEqual((await sidecar.captureDocumentFrames()).frames.length, 6);
      assert.strictEqual(starts, 2);
      assert.strictEqual(await sidecar.close(), 0);
    } finally {
      await second.quit();
    }
  },

  async "a sidecar that died is replaced by the next request"() {
    const env = runtimeEnv();
    const host = await Host.start(env, POSTER);
    let starts = 0;
    const sidecar = new SidecarClient({ command: SIDECAR, env, onStart: () => starts++ });
    try {
      await sidecar.sidecarInfo();
      sidecar.child.kill("SIGKILL");
      const died = await rejection(sidecar.sidecarInfo());
      assert.ok(died instanceof SidecarUnavailable, String(died));
      assert.strictEqual((await sidecar.sidecarInfo()).illustrator, "attached");
      assert.strictEqual(starts, 2);
      await sidecar.close();
    } finally {
      await host.quit();
    }
    const nothing = new SidecarClient({ command: "/bin/false" });
    const exited = await rejection(nothing.sidecarInfo());
    assert.ok(exited instanceof SidecarUnavailable);
    assert.strictEqual(exited.message, "the sidecar exited with status 1");
  },

  async "a sidecar that does not answer in time is ended"() {
    // A program that reads nothing and answers nothing.
    const sidecar = new SidecarClient({ command: "sleep", args: ["600"], defaultTimeoutMs: 300 });
    const hung = await rejection(sidecar.captureDocumentFrames());
    assert.ok(hung instanceof SidecarUnavailable);
    assert.strictEqual(hung.message, "the sidecar did not answer capture_document_frames within 300 ms");
    const late = await rejection(sidecar.request("capabilities", {}, { timeoutMs: 100 }));
    assert.strictEqual(late.message, "the sidecar did not answer capabilities within 100 ms");
    assert.strictEqual(sidecar.child, null);
  },
};

async function main() {
  if (!SIDECAR || !STANDIN) throw new Error("SIDECAR and STANDIN name the programs");
  let failed = 0;
  for (const [name, run] of Object.entries(cases)) {
    try {
      await run();
      console.log(`PASS ${name}`);
    } catch (error) {
      failed++;
      console.log(`FAIL ${name}\n${error.stack}`);
    }
  }
  for (const runtime of runtimes) fs.rmSync(runtime, { recursive: true, force: true });
  console.log(`${Object.keys(cases).length - failed} passed, ${failed} failed`);
  return failed ? 1 : 0;
}

main().then((status) => {
  process.exitCode = status;
});
