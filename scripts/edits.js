// Shared by the scripts that edit text: doReplace and applyEdits.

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

// The frame's range narrowed to `start` up to `end` of its own text, whose
// first character is at `base` in the host's count. A host may take a write
// it cannot carry out (an older one whose ranges lack start and end), and a
// range whose narrowing did not hold would be written whole: read back, or
// fail.
function narrowedRange(frame, base, start, end) {
  var range = frame.textRange;
  range.start = base + start;
  range.end = base + end;
  if (range.start !== base + start || range.end !== base + end) {
    throw new Error("Illustrator did not narrow the text range");
  }
  return range;
}

// Replaces `current`, the text from `start` up to `end` of the frame's own
// text, with `replacement` by assigning only the part that differs: new text
// takes the formatting of the text it replaces, so the characters both share
// at either end keep theirs. A surrogate pair is never split.
function replaceDiffering(frame, base, start, end, current, replacement) {
  if (current === replacement) return;
  var shortest = Math.min(current.length, replacement.length);
  var head = 0;
  while (head < shortest && current.charAt(head) === replacement.charAt(head)) head++;
  if (head > 0 && isHighSurrogate(current.charCodeAt(head - 1))) head--;
  var tail = 0;
  while (tail < shortest - head &&
         current.charAt(current.length - 1 - tail) ===
             replacement.charAt(replacement.length - 1 - tail)) {
    tail++;
  }
  if (tail > 0 && isLowSurrogate(current.charCodeAt(current.length - tail))) tail--;
  narrowedRange(frame, base, start + head, end - tail).contents =
      replacement.substring(head, replacement.length - tail);
}

function isHighSurrogate(code) {
  return code >= 0xd800 && code <= 0xdbff;
}

function isLowSurrogate(code) {
  return code >= 0xdc00 && code <= 0xdfff;
}
