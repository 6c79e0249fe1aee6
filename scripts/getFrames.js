// Every text frame that is neither hidden nor locked and whose own layer is
// visible and unlocked. Each host property is read once: host reads are slow.
function getFrames() {
  var frames = app.activeDocument.textFrames;
  var count = frames.length;
  var layers = [];
  var result = [];
  for (var i = 0; i < count; i++) {
    var frame = frames[i];
    if (frame.hidden || frame.locked) continue;
    var layer = layerFacts(frame.layer, layers);
    if (!layer.visible || layer.locked) continue;
    var name = frame.name;
    var contents = frame.contents;
    result.push({
      objectId: objectIdOf(name, i),
      frameName: name !== "" ? name : "Text Frame " + (i + 1),
      layerName: layerName(layer),
      rawText: contents,
      text: normalise(contents)
    });
  }
  return result;
}

// What the capture needs of a layer, read once per layer however many frames
// stand on it. Layers are few, so a list searched by identity serves.
function layerFacts(layer, seen) {
  for (var i = 0; i < seen.length; i++) {
    if (seen[i].layer === layer) return seen[i];
  }
  var facts = {layer: layer, visible: layer.visible};
  facts.locked = facts.visible ? layer.locked : true;
  seen.push(facts);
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
