// The highlighted text as the host holds it (the sidecar turns its line ends
// into LF), with the object id of the first frame of its story and its
// position in that story; null when no text is selected.
function doCaptureSelectedText() {
  var doc = app.activeDocument;
  var selection = doc.selection;
  if (!selection || selection.typename !== "TextRange") return null;
  var storyFrames = selection.story.textFrames;
  var first = storyFrames[0];
  var name = first.name;
  return {
    text: selection.contents,
    persistent: isStored(doc.path),
    objectId: name !== "" ? name : positionId(doc.textFrames, first, storyFrames),
    start: selection.characterOffset - 1
  };
}

// An unnamed frame's id: its position among the document's frames, or the
// empty text when it is not among them. Named frames never need the walk.
// Each read hands out a new wrapper, so identity never finds the frame. Where
// `==` finds it again (the host's classes define it; one more read of it
// tells), the walk compares with `==`; else by `uuid`, where the host has
// one, at one more read per frame.
function positionId(frames, frame, storyFrames) {
  var uuid = frame == storyFrames[0] ? undefined : frame.uuid;
  var count = frames.length;
  for (var i = 0; i < count; i++) {
    var candidate = frames[i];
    if (uuid !== undefined ? candidate.uuid === uuid : candidate == frame) {
      return objectIdOf("", i);
    }
  }
  return "";
}

// A document's `path` is a File object whose text form is its folder, empty
// while it is unsaved (an older reading gives that text itself), so only its
// text form tells. undefined is never stored and null always is.
function isStored(path) {
  return path === null || (path !== undefined && String(path) !== "");
}
