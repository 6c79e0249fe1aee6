// Shared by the scripts that read the selection: doCaptureSelectedText and
// locateSelection.

// Whether the document is stored in a file. Its `path` is a File object
// whose text form is its folder, empty while it is unsaved (an older reading
// gives that text itself), so only its text form tells. undefined is never
// stored and null always is.
function isPersistent(doc) {
  var path = doc.path;
  return path === null || (path !== undefined && String(path) !== "");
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
