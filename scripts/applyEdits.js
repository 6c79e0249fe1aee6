// A spell checker's corrections, each answered in the order of `items`.
// Every edit addresses the text as it stood before the call, as in
// doReplace: the frames of a threaded story are edited from its last frame
// back to its first, each frame's edits from the highest start down. An edit
// that is not made stops no other; the edits of a `crowded` frame are refused.
// The sidecar has checked the form of every item.
function applyEdits(items) {
  var doc = app.activeDocument;
  var groups = groupEdits(items);
  var frames = framesByKey(doc, groups);
  var results = [];
  var opened = [];
  for (var g = 0; g < groups.list.length; g++) {
    var group = groups.list[g];
    var found = frames[group.key];
    if (found === undefined) {
      answerEach(group, {status: "no_frame"}, results);
    } else if (found.count > 1) {
      answerEach(group, {status: "ambiguous"}, results);
    } else {
      opened.push(openFrame(found.frame, group.edits));
    }
  }
  orderForEditing(opened);
  var replaced = 0;
  for (var f = 0; f < opened.length; f++) {
    if (opened[f].crowded) {
      answerEach(opened[f], refused(CROWDED), results);
    } else {
      replaced += applyFrameEdits(opened[f], results);
    }
  }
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

// Applies one opened frame's edits; returns how many were made.
function applyFrameEdits(opened, results) {
  var edits = opened.edits;
  edits.sort(byPositionDescending);
  var made = 0;
  // Where the lowest edit made so far begins: the text below it is the
  // text as it stood before the call.
  var lowest = opened.length;
  for (var e = 0; e < edits.length; e++) {
    var edit = edits[e].edit;
    var result = applyEdit(opened, edit, lowest);
    results[edits[e].position] = result;
    if (result.status === "replaced") {
      made++;
      lowest = edit.start;
    }
  }
  return made;
}

// One edit, guarded where it has `expected`. Positions outside the frame's
// text, an edit overlapping one made before it (it would no longer address
// the text as it stood) and an edit Illustrator refuses (a locked item, say)
// are answered, not thrown.
function applyEdit(opened, edit, lowest) {
  try {
    checkRange(edit.start, edit.end, opened.length);
    if (edit.end > lowest) return refused("The edit overlaps another edit of the frame");
    var current = opened.text.substring(edit.start, edit.end);
    if (edit.expected !== undefined && !sameText(current, edit.expected)) {
      return {status: "stale", found: current};
    }
    replaceText(opened, edit.start, edit.end, edit.replacement);
    return {status: "replaced"};
  } catch (e) {
    return refused(e && e.message !== undefined ? e.message : String(e));
  }
}

function refused(reason) {
  return {status: "refused", reason: reason};
}
