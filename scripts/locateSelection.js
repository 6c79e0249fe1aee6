// The selection in the frame whose text holds its start: that frame's id,
// and positions in that frame's own text, ready for a request that names the
// frame; null when no text is selected.
function locateSelection() {
  var doc = app.activeDocument;
  var selection = doc.selection;
  if (!selection || selection.typename !== "TextRange") return null;
  var contents = selection.contents;
  var start = selection.characterOffset - 1;
  var storyFrames = selection.story.textFrames;
  var count = storyFrames.length;
  var index = 0;
  var frame = storyFrames[0];
  var length = frame.contents.length;
  // A start at the end of a frame's text is the start of the next frame's.
  while (start >= length && index + 1 < count) {
    start -= length;
    frame = storyFrames[++index];
    length = frame.contents.length;
  }
  var end = start + contents.length;
  return {
    rawText: contents,
    persistent: isPersistent(doc),
    objectId: frameIdOf(doc, storyFrames, index, frame),
    start: start,
    end: end,
    spansFrames: end > length
  };
}
