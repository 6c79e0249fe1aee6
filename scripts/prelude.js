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

// --- Editing a frame's text -------------------------------------------------
// Shared by every script that changes or selects text in frames.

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

// What the edits of one frame start from, read before anything of the call
// is changed: the frame's text (`text`, the capture's `rawText`, kept as the
// edits change it), its length then (`length`, which bounds every position)
// and where the host's count of its range positions begins (`base`).
function openFrame(frame) {
  var range = frame.textRange;
  var text = frame.contents;
  return {frame: frame, range: range, text: text, length: text.length, base: range.start};
}

// Puts opened frames in the order in which they are to be edited. An edit
// that lengthens or shortens a frame of a threaded story re-flows the text
// after it through the later frames, so the frames of one story go from the
// last back to the first, by each frame's place in its story (its range's
// characterOffset, in every host counted from the story's start), and each
// edit still finds its frame's text as it stood before the call. An empty
// frame shares its place with the frame after it, so it goes after that one.
// Frames at one place otherwise (each the first of its story, say) keep the
// order they came in. A single frame needs no place.
function orderForEditing(opened) {
  if (opened.length < 2) return;
  for (var i = 0; i < opened.length; i++) {
    opened[i].place = opened[i].range.characterOffset;
    opened[i].arrival = i;
  }
  opened.sort(laterInStoryFirst);
  markCrowded(opened);
}

function laterInStoryFirst(a, b) {
  return (b.place - a.place) || ((a.text === "") - (b.text === "")) || (a.arrival - b.arrival);
}

// Empty frames at one place of a threaded story all begin where the text
// before them ends. Text put into one may re-flow back into an earlier frame
// and move the others, or on past them, and no order of edits lands each
// frame's text in its place in every host. So of the empty threaded frames at
// one place that are to take text, the first in `items` alone is edited; the
// others are marked `crowded`, to be refused before anything is changed.
var CROWDED = "Another empty frame of a threaded story at this place takes text in " +
    "this call; send this edit in a call of its own";

function markCrowded(opened) {
  var taken = null;
  for (var i = 0; i < opened.length; i++) {
    var o = opened[i];
    if (o.text !== "" || !takesText(o.edits) || !isThreaded(o.frame)) continue;
    if (taken !== null && taken.place === o.place) {
      o.crowded = true;
    } else {
      taken = o;
    }
  }
}

function takesText(edits) {
  for (var e = 0; e < edits.length; e++) {
    if (edits[e].edit.replacement !== "") return true;
  }
  return false;
}

// A frame with neither neighbour (null, or no such member) stands in no thread.
function isThreaded(frame) {
  return !!(frame.previousFrame || frame.nextFrame);
}

// The length every position of the next edit of an opened frame must stay
// within: the frame's text as it stood before the call, and as the edits so
// far have left it (an edit overlapping one made before reaches no further).
function editableLength(opened) {
  return Math.min(opened.length, opened.text.length);
}

// Puts `replacement` in place of `start` up to `end` of an opened frame's
// text, positions checked with checkRange against editableLength. A range's
// new contents take the formatting found at the range's start, so a whole
// word assigned would give every letter it keeps the first letter's
// formatting: only what differs between the range's text and the
// replacement is assigned (their common start and end stay as they are,
// never half a surrogate pair), and nothing where nothing differs. No range
// of an older host begins at a frame's end, so an insertion there, or where
// an edit made before began (the frame may hold no more text), writes the
// character before it again, followed by the inserted text. The text comes
// out the same in every case.
function replaceText(opened, start, end, replacement) {
  var text = opened.text;
  var at = start;
  var to = end;
  var written = replacement;
  if (typeof replacement === "string") {
    var old = text.substring(start, end);
    var head = commonHead(old, replacement);
    var tail = commonTail(old, replacement, head);
    at = start + head;
    to = end - tail;
    written = replacement.substring(head, replacement.length - tail);
    if (at === to && written === "") return;
  }
  // Up to there an older host's frame holds the text the script knows; past
  // it, threaded text may have re-flowed on into the next frame.
  var held = editableLength(opened);
  if (typeof opened.base !== "number" && at === to && at === held && at > 0) {
    var before = isLowSurrogate(text, at - 1) && isHighSurrogate(text, at - 2) ? 2 : 1;
    written = text.substring(at - before, at) + written;
    at -= before;
  }
  narrowed(opened.frame.textRange, opened.base, at, to, held).contents = written;
  opened.text = text.substring(0, start) + replacement + text.substring(end);
}

// How many units `a` and `b` share at their start, short of half a pair.
function commonHead(a, b) {
  var most = Math.min(a.length, b.length);
  var n = 0;
  while (n < most && a.charAt(n) === b.charAt(n)) n++;
  return n > 0 && isHighSurrogate(a, n - 1) ? n - 1 : n;
}

// How many units they share at their end beyond the first `head`, short of
// half a pair.
function commonTail(a, b, head) {
  var most = Math.min(a.length, b.length) - head;
  var n = 0;
  while (n < most && a.charAt(a.length - 1 - n) === b.charAt(b.length - 1 - n)) n++;
  return n > 0 && isLowSurrogate(a, a.length - n) ? n - 1 : n;
}

function isHighSurrogate(text, at) {
  var unit = text.charCodeAt(at);
  return unit >= 0xD800 && unit <= 0xDBFF;
}

function isLowSurrogate(text, at) {
  var unit = text.charCodeAt(at);
  return unit >= 0xDC00 && unit <= 0xDFFF;
}
