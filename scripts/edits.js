// Shared by the scripts that edit text, doReplace and applyEdits: what they
// need beyond the prelude's checks of positions.

// A total order, since the host's sort need not keep equal elements in
// place: start descending; at one start, the longer range first, so that an
// insertion there lands in front of the text that replaced it; then the later
// edit in `items` first, so that insertions at one point keep their order.
function byPositionDescending(a, b) {
  return (b.edit.start - a.edit.start) || (b.edit.end - a.edit.end) || (b.position - a.position);
}

// Groups keyed by the text form of each edit's objectId. Keys carry a prefix
// so that no id can meet a member every object has (constructor, __proto__).
function groupEdits(items) {
  var groups = {list: [], byKey: {}};
  for (var i = 0; i < items.length; i++) {
    var edit = items[i];
    var key = "#" + edit.objectId;
    var group = groups.byKey[key];
    if (group === undefined) {
      group = {key: key, edits: []};
      groups.byKey[key] = group;
      groups.list.push(group);
    }
    group.edits.push({edit: edit, position: i});
  }
  return groups;
}

// Whether a range's text is the one expected: as it is, or with every CR
// taken for LF in both (a client may hold either for a paragraph's end).
function sameText(actual, expected) {
  return actual === expected ||
      actual.replace(/\r/g, "\n") === expected.replace(/\r/g, "\n");
}

// What the edits of one frame start from, read before anything of the call
// is changed: the frame's text (`text`, the capture's `rawText`, kept as the
// edits change it), its length then (`length`, which bounds every position)
// and where the host's count of its range positions begins (`base`); with
// the frame's `edits`.
function openFrame(frame, edits) {
  var range = frame.textRange;
  var text = frame.contents;
  return {frame: frame, edits: edits, range: range, text: text, length: text.length,
          base: range.start};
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
