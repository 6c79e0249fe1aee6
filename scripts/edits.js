// Shared by the scripts that edit text: doReplace and applyEdits.

// A total order, since the host's sort need not keep equal elements in
// place: start descending; at one start, the longer range first, so that an
// insertion there lands in front of the text that replaced it; then the later
// edit in `items` first, so that insertions at one point keep their order.
function byPositionDescending(a, b) {
  return (b.edit.start - a.edit.start) || (b.edit.end - a.edit.end) || (b.position - a.position);
}

// Groups keyed by the text form of each edit's objectId. Keys carry a prefix
// so that no id can meet a member every object has (constructor, __proto__).
function groupEdits(items) {
  var groups = {list: [], byKey: {}};
  for (var i = 0; i < items.length; i++) {
    var edit = items[i];
    var key = "#" + edit.objectId;
    var group = groups.byKey[key];
    if (group === undefined) {
      group = {key: key, edits: []};
      groups.byKey[key] = group;
      groups.list.push(group);
    }
    group.edits.push({edit: edit, position: i});
  }
  return groups;
}

// Whether a range's text is the one expected: as it is, or with every CR
// taken for LF in both (a client may hold either for a paragraph's end).
function sameText(actual, expected) {
  return actual === expected ||
      actual.replace(/\r/g, "\n") === expected.replace(/\r/g, "\n");
}
