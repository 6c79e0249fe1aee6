// A spell checker's corrections, each answered in the order of `items`.
// Every edit addresses the text as it stood before the call: the frames of a
// story are edited from its last frame back to its first, since an edit
// flows the text after it on through the later frames, and each frame's
// edits from the highest start down. An edit that is not made stops no
// other. The sidecar has checked the form of every item.
function applyEdits(items) {
  var doc = app.activeDocument;
  var groups = groupEdits(items);
  var frames = framesByKey(doc, groups);
  var results = [];
  var work = [];
  for (var g = 0; g < groups.list.length; g++) {
    var group = groups.list[g];
    var found = frames[group.key];
    if (found === undefined) {
      answerEach(group, {status: "no_frame"}, results);
    } else if (found.count > 1) {
      answerEach(group, {status: "ambiguous"}, results);
    } else {
      work.push(frameFacts(found.frame, group));
    }
  }
  work.sort(byPlaceInStoryDescending);
  var replaced = 0;
  for (var w = 0; w < work.length; w++) replaced += applyFrameEdits(work[w], results);
  if (replaced > 0) app.redraw();
  return {replaced: replaced, results: results};
}

// For each id the groups ask for, the first frame of that id and how many
// frames have it: a request cannot tell two of them apart.
function framesByKey(doc, groups) {
  var found = {};
  if (groups.list.length === 0) return found;
  var frames = doc.textFrames;
  var count = frames.length;
  for (var i = 0; i < count; i++) {
    var frame = frames[i];
    var key = "#" + objectIdOf(frame.name, i);
    if (groups.byKey[key] === undefined) continue;
    if (found[key] === undefined) {
      found[key] = {frame: frame, count: 1};
    } else {
      found[key].count++;
    }
  }
  return found;
}

function answerEach(group, result, results) {
  for (var e = 0; e < group.edits.length; e++) results[group.edits[e].position] = result;
}

// What the frame's edits need of it, read once, before any edit of the call:
// where its own text begins in the host's count (0 where the host counts in
// the frame), its place in its story, and its own text. Edits run from the
// highest start down, so each finds its range's text there as it stood.
function frameFacts(frame, group) {
  var range = frame.textRange;
  var base = range.start;
  var place = range.characterOffset;
  return {
    frame: frame,
    edits: group.edits,
    base: typeof base === "number" ? base : 0,
    place: typeof place === "number" ? place : 0,
    text: frame.contents
  };
}

function byPlaceInStoryDescending(a, b) {
  return b.place - a.place;
}

// Applies one frame's edits; returns how many were made. An edit that
// overlaps one made before it would no longer address the text as it stood,
// so it is refused.
function applyFrameEdits(facts, results) {
  var edits = facts.edits;
  edits.sort(byPositionDescending);
  var made = 0;
  var lowest = facts.text.length;
  for (var e = 0; e < edits.length; e++) {
    var edit = edits[e].edit;
    var result;
    if (!(0 <= edit.start && edit.start <= edit.end && edit.end <= facts.text.length)) {
      result = {status: "refused", reason: "The positions lie outside the frame's text"};
    } else if (edit.end > lowest) {
      result = {status: "refused", reason: "The edit overlaps another edit of the frame"};
    } else {
      result = applyEdit(facts, edit);
    }
    results[edits[e].position] = result;
    if (result.status === "replaced") {
      made++;
      lowest = edit.start;
    }
  }
  return made;
}

// One edit, guarded where it has `expected`; what Illustrator refuses (a
// locked item, say) is answered, not thrown.
function applyEdit(facts, edit) {
  var current = facts.text.substring(edit.start, edit.end);
  if (edit.expected !== undefined && !sameText(current, edit.expected)) {
    return {status: "stale", found: current};
  }
  try {
    replaceDiffering(facts.frame, facts.base, edit.start, edit.end, current, edit.replacement);
    return {status: "replaced"};
  } catch (e) {
    return {status: "refused", reason: e && e.message !== undefined ? e.message : String(e)};
  }
}
