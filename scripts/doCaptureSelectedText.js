// The highlighted text as the host holds it (the sidecar turns its line ends
// into LF), with the object id of the first frame of its story and its
// position in that story; null when no text is selected.
function doCaptureSelectedText() {
  var doc = app.activeDocument;
  var selection = doc.selection;
  if (!selection || selection.typename !== "TextRange") return null;
  var storyFrames = selection.story.textFrames;
  var first = storyFrames[0];
  return {
    text: selection.contents,
    persistent: isPersistent(doc),
    objectId: frameIdOf(doc, storyFrames, 0, first),
    start: selection.characterOffset - 1
  };
}
