// Shows one passage: reveals and unlocks its frame and the groups and layers
// around it (Illustrator selects no text inside a hidden or locked group or
// layer), selects the passage and centres the first view on the frame.
// Positions outside the frame's text, or a range the host does not narrow
// to them, fail before anything is changed.
function doSelect(objectId, start, end) {
  var doc = app.activeDocument;
  doc.activate();
  var frame = findFrame(doc.textFrames, objectId);
  if (frame === null) return false;
  var whole = frame.textRange;
  var length = frame.contents.length;
  checkRange(start, end, length);
  var range = narrowed(whole, whole.start, start, end, length);
  // Illustrator changes nothing inside a hidden or locked layer or group,
  // its flags included: they open from the outermost in, the frame last.
  var around = enclosing(frame);
  for (var i = around.length - 1; i >= 0; i--) {
    if (around[i].kind === "GroupItem") {
      around[i].item.hidden = false;
    } else {
      around[i].item.visible = true;
    }
    around[i].item.locked = false;
  }
  frame.hidden = false;
  frame.locked = false;
  doc.selection = null;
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

// The groups and layers around the frame, innermost first: a frame's parent
// is its group, or its layer when it stands in none.
function enclosing(frame) {
  var around = [];
  for (var item = frame.parent; item; item = item.parent) {
    var kind = item.typename;
    if (kind !== "GroupItem" && kind !== "Layer") break;
    around.push({item: item, kind: kind});
  }
  return around;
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
