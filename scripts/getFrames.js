// Every text frame that is neither hidden nor locked and whose own layer is
// visible and unlocked. Each host property is read once: host reads are slow.
// Each text goes once, as the host holds it: strings are slow in the host's
// engine, and the sidecar derives the client's `text` from `rawText`.
function getFrames() {
  var frames = app.activeDocument.textFrames;
  var count = frames.length;
  var layers = {known: [], comparable: undefined};
  var result = [];
  for (var i = 0; i < count; i++) {
    var frame = frames[i];
    if (frame.hidden || frame.locked) continue;
    var layer = layerFacts(frame, layers);
    if (!layer.visible || layer.locked) continue;
    var name = frame.name;
    var contents = frame.contents;
    result.push({
      objectId: objectIdOf(name, i),
      frameName: name !== "" ? name : "Text Frame " + (i + 1),
      layerName: layerName(layer),
      rawText: contents
    });
  }
  return result;
}

// What the capture needs of a frame's layer, read once per layer however
// many frames stand on it where the host's `==` finds a layer again. Each
// read hands out a new wrapper, so identity never does; one extra read tells
// whether `==` does, and where it does not, each frame reads its layer's
// facts itself rather than search a list that never hits. Layers are few,
// so a list serves.
function layerFacts(frame, layers) {
  var layer = frame.layer;
  if (layers.comparable === undefined) layers.comparable = layer == frame.layer;
  if (layers.comparable) {
    var known = layers.known;
    for (var i = 0; i < known.length; i++) {
      if (known[i].layer == layer) return known[i];
    }
  }
  var facts = {layer: layer, visible: layer.visible};
  facts.locked = facts.visible ? layer.locked : true;
  if (layers.comparable) layers.known.push(facts);
  return facts;
}

// A layer whose name cannot be read still has its frames captured.
function layerName(facts) {
  if (facts.name === undefined) {
    try {
      facts.name = facts.layer.name;
    } catch (e) {
      facts.name = "";
    }
  }
  return facts.name;
}
