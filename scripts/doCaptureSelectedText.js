// The highlighted text as the host holds it (the sidecar turns its line ends
// into LF), with the object id of the first frame of its story and its
// position in that story; null when no text is selected.
function doCaptureSelectedText() {
  var doc = app.activeDocument;
  var selection = doc.selection;
  if (!selection || selection.typename !== "TextRange") return null;
  var first = selection.story.textFrames[0];
  var name = first.name;
  var path = doc.path;
  return {
    text: selection.contents,
    persistent: path !== undefined && path !== "",
    objectId: name !== "" ? name : positionId(doc.textFrames, first),
    start: selection.characterOffset - 1
  };
}

// An unnamed frame's id: its position among the document's frames, or the
// empty text when it is not among them. Named frames never need the walk.
// Each read hands out a new wrapper, so identity never finds the frame: it
// is found by its `uuid` where the host has one, otherwise by `==`, which
// the host's classes define.
function positionId(frames, frame) {
  var uuid = frame.uuid;
  var count = frames.length;
  for (var i = 0; i < count; i++) {
    var candidate = frames[i];
    if (uuid !== undefined ? candidate.uuid === uuid : candidate == frame) {
      return objectIdOf("", i);
    }
  }
  return "";
}
