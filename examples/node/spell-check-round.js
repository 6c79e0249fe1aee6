#!/usr/bin/env node
// A spell checker's round through the open document: read the frames, find
// the misspelt words, show the user the first one and read the selection
// back, and correct them all in one batch in which each edit is answered.
//
//     node spell-check-round.js PATH/TO/illustrator-sidecar
//
// Exit status 0 when every correction was made, 1 when the sidecar refused
// or an edit was not made, 2 when the sidecar died or hung.
"use strict";

const { SidecarClient, SidecarError, SidecarUnavailable } = require("./sidecar-client");

// What a real checker's dictionary would find.
const CORRECTIONS = new Map([["\u0111\u01b0\u01a1c", "\u0111\u01b0\u1ee3c"]]); // đươc -> được

// The misspelt words of a capture, as edits. Positions and guards come from
// rawText, not text: a guard across a forced line break (U+0003) taken from
// text would never match. JavaScript's string indices are UTF-16 units, as
// the sidecar's positions are.
function findMisspellings(capture) {
  const edits = [];
  for (const frame of capture.frames) {
    for (const [word, replacement] of CORRECTIONS) {
      for (let at = frame.rawText.indexOf(word); at >= 0; at = frame.rawText.indexOf(word, at + 1)) {
        edits.push({
          objectId: frame.objectId,
          start: at,
          end: at + word.length,
          expected: word,
          replacement,
        });
      }
    }
  }
  return edits;
}

async function round(sidecar, print) {
  const info = await sidecar.sidecarInfo();
  if (info.illustrator !== "attached") {
    // not_attached: start Illustrator, then a new sidecar; gone: a new sidecar.
    throw new SidecarError("sidecar_info", { code: info.illustrator, message: "Illustrator is not attached" }, false);
  }
  print(`illustrator-sidecar ${info.version}, Illustrator ${info.illustrator_version}`);
  const capture = await sidecar.captureDocumentFrames();
  const edits = findMisspellings(capture);
  print(`${edits.length} misspelt words`);
  if (edits.length === 0) return true;

  // Show the user the first one, and read the selection back where it lies.
  const first = edits[0];
  await sidecar.selectRange(first.objectId, first.start, first.end);
  const selected = await sidecar.locateSelection();
  print(`selected "${selected.text}" in ${selected.objectId} at ${selected.start} to ${selected.end}`);

  // One batch, each edit guarded by the text it replaces and answered on its
  // own; the revision refuses it if another document has come to the front.
  const applied = await sidecar.applyEdits(edits, capture.revision);
  print(`replaced ${applied.replaced} of ${edits.length}: ${applied.results.map((r) => r.status).join(", ")}`);
  const left = findMisspellings(await sidecar.captureDocumentFrames()).length;
  print(`${left} misspelt words left`);
  return left === 0 && applied.replaced === edits.length;
}

async function main(argv) {
  if (argv.length !== 1) {
    console.error("usage: node spell-check-round.js PATH-OF-illustrator-sidecar");
    return 2;
  }
  const sidecar = new SidecarClient({ command: argv[0] });
  const print = (line) => console.log(line);
  try {
    const done = await round(sidecar, print);
    print(`sidecar exited with status ${await sidecar.close()}`);
    return done ? 0 : 1;
  } catch (error) {
    if (error instanceof SidecarError) {
      // stale edits: capture again; illustrator_busy: try again later;
      // no_active_document, no_selection: tell the user.
      print(`refused: ${error.message}`);
      await sidecar.close();
      return 1;
    }
    if (error instanceof SidecarUnavailable) {
      print(`sidecar unavailable: ${error.message}`);
      return 2;
    }
    throw error;
  }
}

module.exports = { findMisspellings, round };

if (require.main === module) {
  main(process.argv.slice(2)).then((status) => {
    process.exitCode = status;
  });
}
