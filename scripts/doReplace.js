// Applies a batch of range replacements, grouped by frame and each frame's
// edits from the highest start down, so that every edit addresses the text as
// it stood before the call. Stops at the first guarded range whose text is
// not the expected one.
function doReplace(items) {
  var doc = app.activeDocument;
  var groups = groupEdits(items);
  var frames = indexFrames(doc, groups);
  var replaced = false;
  for (var g = 0; g < groups.list.length; g++) {
    var group = groups.list[g];
    var frame = frames[group.key];
    if (frame === undefined) continue;
    group.edits.sort(byPositionDescending);
    // Where the frame's own text begins in the host's count, read once per
    // frame: edits in the frame never move it.
    var base;
    for (var e = 0; e < group.edits.length; e++) {
      var edit = group.edits[e].edit;
      var range = frame.textRange;
      if (e === 0) base = range.start;
      range.start = shifted(base, edit.start);
      range.end = shifted(base, edit.end);
      var expected = edit.expected;
      if (isGuarded(expected)) {
        if (typeof expected !== "string") throw new Error("An expected text is not a text");
        var actual = range.contents;
        if (!sameText(actual, expected)) return "mismatch:" + actual + "!==" + expected;
      }
      range.contents = edit.replacement;
      replaced = true;
    }
  }
  app.redraw();
  return replaced ? "true" : "false";
}

// The first frame for each id the groups ask for, found in one walk that
// stops once all are known; an empty batch touches no frame at all.
function indexFrames(doc, groups) {
  var found = {};
  var wanted = groups.list.length;
  if (wanted === 0) return found;
  var frames = doc.textFrames;
  var count = frames.length;
  for (var i = 0; i < count && wanted > 0; i++) {
    var frame = frames[i];
    var key = "#" + objectIdOf(frame.name, i);
    if (groups.byKey[key] !== undefined && found[key] === undefined) {
      found[key] = frame;
      wanted--;
    }
  }
  return found;
}

// Only these leave an edit unguarded; any other value that is not a text,
// NaN included, fails the edit rather than passing as no guard.
function isGuarded(expected) {
  return !(expected === undefined || expected === null || expected === false ||
           expected === 0 || expected === "");
}
