// Applies a batch of range replacements so that every edit addresses the
// text as it stood before the call: grouped by frame, the frames of a
// threaded story from its last back to its first (an edit re-flows the text
// after it into the later frames), each frame's edits from the highest start
// down. Stops at the first guarded range whose text is not the expected one.
// Text for two empty frames at one place of a threaded story (marked
// `crowded`) is refused before anything is changed.
function doReplace(items) {
  var doc = app.activeDocument;
  var groups = groupEdits(items);
  var frames = indexFrames(doc, groups);
  var opened = [];
  for (var g = 0; g < groups.list.length; g++) {
    var frame = frames[groups.list[g].key];
    if (frame === undefined) continue;
    opened.push(openFrame(frame, groups.list[g].edits));
  }
  orderForEditing(opened);
  for (var c = 0; c < opened.length; c++) {
    if (opened[c].crowded) throw new Error(CROWDED);
  }
  var replaced = false;
  for (var f = 0; f < opened.length; f++) {
    var edits = opened[f].edits;
    edits.sort(byPositionDescending);
    for (var e = 0; e < edits.length; e++) {
      var edit = edits[e].edit;
      checkRange(edit.start, edit.end, editableLength(opened[f]));
      var expected = edit.expected;
      if (isGuarded(expected)) {
        if (typeof expected !== "string") throw new Error("An expected text is not a text");
        // The frame's text as read before the call, and as the edits so far
        // left it: the range's text in every host.
        var actual = opened[f].text.substring(edit.start, edit.end);
        if (!sameText(actual, expected)) return "mismatch:" + actual + "!==" + expected;
      }
      replaceText(opened[f], edit.start, edit.end, edit.replacement);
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
