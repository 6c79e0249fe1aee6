// Shows one passage: reveals and unlocks its frame and the groups and layers
// around it (Illustrator selects no text inside a hidden or locked group),
// selects the passage and centres the first view on the frame.
function doSelect(objectId, start, end) {
  var doc = app.activeDocument;
  doc.activate();
  var frame = findFrame(doc.textFrames, objectId);
  if (frame === null) return false;
  var range = frame.textRange;
  var base = range.start;
  checkRange(start, end, frame.contents.length);
  // Up from the innermost group to the outermost layer; a frame's parent is
  // its group, or its layer when it stands in none.
  for (var around = frame.parent; around; around = around.parent) {
    var kind = around.typename;
    if (kind === "GroupItem") {
      around.hidden = false;
    } else if (kind === "Layer") {
      around.visible = true;
    } else {
      break;
    }
    around.locked = false;
  }
  frame.hidden = false;
  frame.locked = false;
  doc.selection = null;
  range.start = base + start;
  range.end = base + end;
  range.select(false);
  try {
    var bounds = frame.visibleBounds;
    doc.views[0].centerPoint = [(bounds[0] + bounds[2]) / 2, (bounds[1] + bounds[3]) / 2];
  } catch (e) {
    // The selection stands even where the view cannot be moved.
  }
  app.redraw();
  return true;
}

// The first frame whose object id is strictly equal to `objectId`, or null.
function findFrame(frames, objectId) {
  var count = frames.length;
  for (var i = 0; i < count; i++) {
    var frame = frames[i];
    if (objectIdOf(frame.name, i) === objectId) return frame;
  }
  return null;
}
