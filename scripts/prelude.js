// Shared by every operation's script. Illustrator's engine is ECMAScript 3:
// no JSON object, no Array.prototype.indexOf, no String.prototype.trim.

// Writes a value as JSON text. Characters beyond ASCII are left as they are;
// the sidecar reads them back as UTF-8.
function encode(value) {
  var out = [];
  encodeInto(value, out);
  return out.join("");
}

var ENCODE_SPECIAL = /[\\"\u0000-\u001f]/;
var ENCODE_SPECIAL_ALL = /[\\"\u0000-\u001f]/g;

function encodeCharacter(c) {
  if (c === "\\") return "\\\\";
  if (c === "\"") return "\\\"";
  if (c === "\r") return "\\r";
  if (c === "\n") return "\\n";
  if (c === "\t") return "\\t";
  var hex = c.charCodeAt(0).toString(16);
  return "\\u" + "0000".substring(hex.length) + hex;
}

function encodeInto(value, out) {
  if (value === null || value === undefined) {
    out.push("null");
  } else if (typeof value === "string") {
    // Most texts need no escapes; test first rather than rebuild them.
    out.push("\"", ENCODE_SPECIAL.test(value) ?
        value.replace(ENCODE_SPECIAL_ALL, encodeCharacter) : value, "\"");
  } else if (typeof value === "number" || typeof value === "boolean") {
    out.push(String(value));
  } else if (value instanceof Array) {
    out.push("[");
    for (var i = 0; i < value.length; i++) {
      if (i > 0) out.push(",");
      encodeInto(value[i], out);
    }
    out.push("]");
  } else {
    var first = true;
    out.push("{");
    for (var name in value) {
      if (value.hasOwnProperty && !value.hasOwnProperty(name)) continue;
      if (!first) out.push(",");
      first = false;
      out.push("\"", name, "\":");
      encodeInto(value[name], out);
    }
    out.push("}");
  }
}

// The id by which the client names a frame: its name, or else its position
// in the document's textFrames counted from 1.
function objectIdOf(name, position) {
  return name !== "" ? name : String(position + 1);
}

// --- Positions in a frame's text --------------------------------------------
// Shared by every script that changes or selects text in frames; the rest
// of editing is in edits.js.

// Positions the client gives count in the frame's own text. Illustrator
// counts a threaded frame's range positions from the start of its story, so
// a script adds the frame's own `textRange.start` (0 where a host counts per
// frame) to each position before it addresses it. Versions before
// Illustrator 22 (2018) have no `start` and `end` at all: there a range is
// narrowed through its `characters` and `length`.

// Throws, as the host refuses a position it does not take, unless `start`
// and `end` are whole numbers with 0 <= start <= end <= length. A host may
// take a position outside the frame's text and clamp it, or reach into the
// next frame of the story with it: nothing but this check keeps an edit or a
// selection within the frame the client named. Messages count in the frame.
function checkRange(start, end, length) {
  checkPosition("start", start, length);
  checkPosition("end", end, length);
  if (end < start) throw new Error("end " + end + " lies before start " + start);
}

function checkPosition(name, position, length) {
  if (typeof position !== "number" || !isFinite(position) || position !== Math.floor(position)) {
    throw new Error(name + " takes a whole number");
  }
  if (position < 0 || position > length) {
    throw new Error(name + " " + position + " lies outside the text (0 to " + length + ")");
  }
}

// Narrows `range`, a frame's whole text, to `start` up to `end` of the
// frame's own text (`length` units as the script knows it, checked with
// checkRange) and returns the narrowed range. `base` is the whole range's
// `start` as first read: where it is a number the host has start and end;
// where it is not, the range is narrowed to its one-character range at
// `start` and that range's length set. A host may take a write it does not
// carry out without a word, so the narrowed range's length is read back,
// and where it is not the length asked for, this throws before anything is
// written through or selected with it. No range of an older host begins at
// a frame's end: there this throws too, but at 0, where a frame that `length`
// says is empty may hold text re-flowed into it from the next frame of its
// story: then its range at 0, else its whole range, is that range.
function narrowed(range, base, start, end, length) {
  if (typeof base === "number") {
    range.start = base + start;
    range.end = base + end;
  } else if (start < length) {
    range = range.characters[start];
    range.length = end - start;
  } else if (start > 0) {
    throw new Error("Illustrator has no text range at position " + start + ", the frame's end");
  } else if (range.length > 0) {
    range = range.characters[0];
    range.length = 0;
  }
  if (range.length !== end - start) {
    throw new Error("Illustrator did not narrow the text range to " + start + " to " + end);
  }
  return range;
}
