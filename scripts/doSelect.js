// Shows one passage: reveals and unlocks its frame and the layers around it,
// selects the passage and centres the first view on the frame.
function doSelect(objectId, start, end) {
  var doc = app.activeDocument;
  doc.activate();
  var frame = findFrame(doc.textFrames, objectId);
  if (frame === null) return false;
  for (var layer = frame.layer; layer && layer.typename === "Layer"; layer = layer.parent) {
    layer.visible = true;
    layer.locked = false;
  }
  frame.hidden = false;
  frame.locked = false;
  doc.selection = null;
  var range = frame.textRange;
  var base = range.start;
  range.start = shifted(base, start);
  range.end = shifted(base, end);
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
