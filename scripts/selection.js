// Shared by the scripts that read the selection: doCaptureSelectedText and
// locateSelection.

// Whether the document is stored in a file.
function isPersistent(doc) {
  var path = doc.path;
  return path !== undefined && path !== "";
}

// The id by which a request names `frame`, read as storyFrames[index]: its
// name, else its position among the document's frames, else the empty text
// when it is not among them. Named frames never need the walk.
function frameIdOf(doc, storyFrames, index, frame) {
  var name = frame.name;
  return name !== "" ? name : positionId(doc.textFrames, frame, storyFrames[index]);
}

// An unnamed frame's position among the document's frames, as its id.
// Each read hands out a new wrapper, so identity never finds the frame. Where
// `==` finds it again (the host's classes define it; `again`, a second read
// of it, tells), the walk compares with `==`; else by `uuid`, where the host
// has one, at one more read per frame.
function positionId(frames, frame, again) {
  var uuid = frame == again ? undefined : frame.uuid;
  var count = frames.length;
  for (var i = 0; i < count; i++) {
    var candidate = frames[i];
    if (uuid !== undefined ? candidate.uuid === uuid : candidate == frame) {
      return objectIdOf("", i);
    }
  }
  return "";
}
