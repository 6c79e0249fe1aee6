// The highlighted text, with the object id of the first frame of its story
// and its position in that story; null when no text is selected.
function doCaptureSelectedText() {
  var doc = app.activeDocument;
  var selection = doc.selection;
  if (!selection || selection.typename !== "TextRange") return null;
  var first = selection.story.textFrames[0];
  var frames = doc.textFrames;
  var count = frames.length;
  var position = -1;
  for (var i = 0; i < count; i++) {
    if (frames[i] === first) {
      position = i;
      break;
    }
  }
  var name = first.name;
  var path = doc.path;
  return {
    text: normalise(selection.contents),
    persistent: path !== undefined && path !== "",
    objectId: name !== "" || position >= 0 ? objectIdOf(name, position) : "",
    start: selection.characterOffset - 1
  };
}
