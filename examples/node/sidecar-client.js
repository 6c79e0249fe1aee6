// Runs illustrator-sidecar as a child process and talks to it: one JSON
// request per line in, one reply per line out, each reply paired with its
// request by id. Each request has a deadline; a sidecar that died, hung or
// lost its Illustrator is replaced by a new one for the next request.
"use strict";

const { spawn } = require("child_process");

// Illustrator may refuse calls while it is busy: the sidecar waits up to 5 s
// per call, a request makes at most five calls (six when it must attach),
// on top of the work itself. Past this the sidecar is taken for hung.
const DEFAULT_TIMEOUT_MS = 60000;
// The errors with which a request can tell that Illustrator has quit or
// crashed; sidecar_info then says "gone".
const ERRORS_OF_A_LOST_HOST = new Set(["no_active_document", "internal_error"]);

// The sidecar answered with "ok": false; `code` is what to act on.
class SidecarError extends Error {
  constructor(method, error, restarted) {
    super(`${method}: ${error.code}: ${error.message}`);
    this.name = "SidecarError";
    this.method = method;
    this.code = error.code;
    this.details = error.details === undefined ? null : error.details;
    // A new sidecar was started because Illustrator had gone: the request
    // may be sent again.
    this.restarted = restarted;
  }
}

// The sidecar died or stopped answering before it replied: whether the
// request ran is unknown. The next request starts a new sidecar.
class SidecarUnavailable extends Error {
  constructor(message) {
    super(message);
    this.name = "SidecarUnavailable";
  }
}

class SidecarClient {
  constructor(options) {
    if (!options || typeof options.command !== "string") {
      throw new TypeError("SidecarClient needs options.command, the sidecar's path");
    }
    this.options = options;
    this.child = null;
    this.lastId = 0;
    this.pending = new Map(); // id -> {method, resolve, reject, timer}, in the order sent
  }

  // Sends one request and resolves with its result; rejects with
  // SidecarError or SidecarUnavailable. `members` are the request's members
  // besides id and method.
  async request(method, members, settings) {
    const reply = await this.exchange(method, members, settings);
    if (reply.ok) return reply.result;
    let restarted = false;
    if (method !== "sidecar_info" && ERRORS_OF_A_LOST_HOST.has(reply.error.code)) {
      restarted = await this.restartIfGone();
    }
    throw new SidecarError(method, reply.error, restarted);
  }

  sidecarInfo() {
    return this.request("sidecar_info");
  }

  captureDocumentFrames() {
    return this.request("capture_document_frames");
  }

  locateSelection() {
    return this.request("locate_selection");
  }

  selectRange(objectId, start, end) {
    return this.request("select_range", { objectId, start, end });
  }

  // Each edit {objectId, start, end, replacement, expected?} in the frame's
  // text as the capture gave it; `revision` (optional) refuses the batch
  // when another document has become the active one.
  applyEdits(items, revision) {
    return this.request("apply_edits", revision === undefined ? { items } : { items, revision });
  }

  // Ends the running sidecar; the next request starts a new one.
  restart(reason = "restarted by the client") {
    if (!this.child) return;
    const child = this.child;
    this.lose(child, reason);
    child.kill();
  }

  // Closing its standard input stops the sidecar: it answers what it has
  // read, then exits. Resolves with its exit status (null when it was
  // ended).
  close() {
    const child = this.child;
    if (!child) return Promise.resolve(null);
    return new Promise((resolve) => {
      const deadline = setTimeout(() => child.kill(), this.timeoutOf("close"));
      child.once("close", (status) => {
        clearTimeout(deadline);
        resolve(status);
      });
      child.stdin.end();
    });
  }

  // --- inside -------------------------------------------------------------

  timeoutOf(method, settings) {
    if (settings && settings.timeoutMs !== undefined) return settings.timeoutMs;
    const timeouts = this.options.timeouts || {};
    if (timeouts[method] !== undefined) return timeouts[method];
    return this.options.defaultTimeoutMs !== undefined
      ? this.options.defaultTimeoutMs
      : DEFAULT_TIMEOUT_MS;
  }

  exchange(method, members, settings) {
    const child = this.child || this.start();
    const id = ++this.lastId;
    const line = JSON.stringify(Object.assign({ id, method }, members || {}));
    return new Promise((resolve, reject) => {
      // The clock starts at sending: a request sent behind others waits
      // for them too.
      const timeout = this.timeoutOf(method, settings);
      const timer = setTimeout(() => {
        this.lose(child, `the sidecar did not answer ${method} within ${timeout} ms`);
        child.kill();
      }, timeout);
      this.pending.set(id, { method, resolve, reject, timer, child });
      child.stdin.write(line + "\n", "utf8");
    });
  }

  start() {
    const child = spawn(this.options.command, this.options.args || [], {
      env: this.options.env,
      stdio: ["pipe", "pipe", "ignore"],
      // A console program started from a GUI application would open a
      // console window beside Illustrator.
      windowsHide: true,
    });
    this.child = child;
    let buffered = "";
    child.stdout.setEncoding("utf8");
    child.stdout.on("data", (chunk) => {
      buffered += chunk;
      let end;
      while ((end = buffered.indexOf("\n")) >= 0) {
        const line = buffered.slice(0, end).replace(/\r$/, "");
        buffered = buffered.slice(end + 1);
        this.deliver(child, line);
      }
    });
    // A failed write (the pipe broke) shows as the child's end, below.
    child.stdin.on("error", () => {});
    child.on("error", (error) => this.lose(child, `the sidecar cannot run: ${error.message}`));
    child.on("close", (status, signal) => {
      this.lose(child, `the sidecar exited with ${signal ? "signal " + signal : "status " + status}`);
    });
    if (this.options.onStart) this.options.onStart();
    return child;
  }

  deliver(child, line) {
    let reply;
    try {
      reply = JSON.parse(line);
    } catch (error) {
      // Nothing after a reply that cannot be read can be trusted.
      this.lose(child, `unreadable reply from the sidecar: ${error.message}`);
      child.kill();
      return;
    }
    // A reply without id (a line the sidecar could not read as a request)
    // answers the oldest request still waiting.
    const id = "id" in reply ? reply.id : this.pending.keys().next().value;
    const waiting = this.pending.get(id);
    if (!waiting || waiting.child !== child) return;
    this.pending.delete(id);
    clearTimeout(waiting.timer);
    waiting.resolve(reply);
  }

  // Fails every request still waiting on `child`; the next request starts
  // a new sidecar.
  lose(child, reason) {
    if (this.child === child) this.child = null;
    for (const [id, waiting] of this.pending) {
      if (waiting.child !== child) continue;
      this.pending.delete(id);
      clearTimeout(waiting.timer);
      waiting.reject(new SidecarUnavailable(reason));
    }
  }

  // Once Illustrator has quit or crashed, the sidecar keeps its lost
  // connection for life: only a new sidecar reaches a new Illustrator.
  async restartIfGone() {
    let info;
    try {
      info = (await this.exchange("sidecar_info")).result;
    } catch (error) {
      return false; // it died meanwhile: the next request starts a new one anyway
    }
    if (!info || info.illustrator !== "gone") return false;
    this.restart("Illustrator has gone");
    return true;
  }
}

module.exports = { SidecarClient, SidecarError, SidecarUnavailable, DEFAULT_TIMEOUT_MS };
