#!/usr/bin/env python3
"""What each operation costs inside the host, counted by the stand-in as
object-model accesses per script: an exact linear formula in the frames walked
and the edits made, for documents and batches of several sizes. Every access
is slow in the real host, and a script that reads a frame property twice, or
walks the frames once per group, breaks these formulas at once.

Each per-frame coefficient below is the number of distinct host reads that
frame needs (its index plus each property once), so an exact match also shows
that no frame property is read twice in a request."""

import itertools
import os
import tempfile
import unittest

from standin_session import Host, Sidecar

FRAME_COUNTS = (10, 100, 1000)
GROUP_COUNTS = (1, 10, 100)
TEXT = "abcd efgh"

# capture_document_frames: app.activeDocument, textFrames, length; once a
# frame's layer is read, a second read of it tells whether `==` finds a layer
# again.
CAPTURE_CONSTANT = 3
LAYER_PROBE = 1
# A kept frame: its index, hidden, locked, layer, name, contents.
PER_KEPT_FRAME = 6
# Its layer's visible, locked, name: read once per layer where the host hands
# out the same wrapper for a layer (so `==` finds it), else once per frame.
LAYER_FACTS = 3
# Frames left out stop at the first test that fails: a hidden frame costs its
# index and hidden; a locked one adds locked; one on a hidden or locked layer
# adds layer. Such a layer is read for visible (and, when visible, locked).
PER_HIDDEN_FRAME = 2
PER_LOCKED_FRAME = 3
PER_FRAME_ON_A_LAYER_LEFT_OUT = 4
PER_HIDDEN_LAYER = 1
PER_LOCKED_LAYER = 2
# Each wrapper new (the default) or the same one for each object.
WRAPPERS = {"new": {}, "same": {"sameWrapper": True}}

# capture_selected_text: activeDocument, selection, typename, story,
# story.textFrames, [0], name, path, contents, characterOffset.
SELECTION_CONSTANT = 10
# An unnamed first frame is sought: a second read of it (does `==` find it
# again?), textFrames, length, then each index up to and including its own;
# where `==` does not find it, by its uuid: that, and each frame's uuid.
SELECTION_SEARCH_CONSTANT = 3
PER_FRAME_SEARCHED = 1
UUID_SEARCH = 1
# Nothing selected: activeDocument and selection; an object selection adds
# its typename.
NO_SELECTION = 2
OBJECT_SELECTION = 3

# select_range: activeDocument, activate(), textFrames, length; textRange,
# the frame's contents (which bound the positions), its range's start read,
# start, end, length read back (did the range narrow?); frame.parent and the
# typename of the first object that is neither group nor layer; hidden,
# locked, selection, select(); visibleBounds, views, [0], centerPoint;
# redraw().
SELECT_CONSTANT = 4 + 6 + 2 + 4 + 4 + 1
# Each frame walked until the one sought: its index and name.
PER_FRAME_WALKED = 2
# Each enclosing group, then layer: typename, hidden or visible, locked,
# parent.
PER_LAYER_REVEALED = 4
PER_GROUP_REVEALED = 4
# No frame of that id: activeDocument, activate(), textFrames, length.
SELECT_NOT_FOUND_CONSTANT = 4

# replace_ranges: activeDocument and redraw(); textFrames and length once
# there is a group at all.
REPLACE_CONSTANT = 2
REPLACE_INDEX_CONSTANT = 2
# Each frame walked while building the index: its index and name.
PER_FRAME_INDEXED = 2
# Each edit: textRange, start, end, its length read back (did the range
# narrow?), contents (written). A guard reads nothing more: the frame's text,
# read once before any edit, holds the range's. Each frame edited, before any
# edit: its contents (which bound every position), its textRange and where
# its positions begin (start); where more than one frame is edited, also its
# place in its story (characterOffset), by which the frames are ordered.
PER_EDIT = 5
PER_FRAME_EDITED = 3
PLACE_OF_A_FRAME = 1
# Where ranges have no start and end (older versions), an edit narrows its
# range through characters, [start] and a length written instead: one more.
NARROWING = {"start and end": ({}, PER_EDIT), "characters and length": ({"rangeStartEnd": False},
                                                                          PER_EDIT + 1)}

# apply_edits: activeDocument; textFrames and length once there is a group;
# redraw() once anything was replaced.
APPLY_CONSTANT = 1
APPLY_INDEX_CONSTANT = 2
APPLY_REDRAW = 1
# Every frame is walked, so that an id two frames share is told: its index
# and name.
PER_FRAME_APPLY_INDEXED = 2
# Each frame edited and each edit whose text differs as for replace_ranges;
# an edit whose text already is the replacement costs nothing.

# locate_selection: activeDocument, selection, typename, contents,
# characterOffset, story, textFrames, length, [0] and its contents, path,
# name. Each frame of the story before the one that holds the start: its
# index and contents.
LOCATE_CONSTANT = 12
PER_STORY_FRAME_PASSED = 2


def sizes():
    """(frames, groups) for each document size and each count of frames
    edited that it holds."""
    for frames in FRAME_COUNTS:
        for groups in (g for g in GROUP_COUNTS if g <= frames):
            yield frames, groups


def batch(frames, groups, *more):
    """One group per frame edited, the last frame among them, so that an index
    walks every frame; two edits per group, one guarded, and `more`."""
    step = frames // groups
    items = []
    for g in range(groups):
        object_id = str(frames - g * step)
        items.append({"objectId": object_id, "start": 0, "end": 4, "replacement": "ABCD"})
        items.append({"objectId": object_id, "start": 5, "end": 9, "expected": "efgh",
                      "replacement": "EFGH"})
        items += [dict(edit, objectId=object_id) for edit in more]
    return items


def frame(**members):
    return dict(contents=TEXT, **members)


def document(frames, layers=None, **members):
    return dict(name="Costs.ai", layers=layers or [{"id": "main", "name": "Main"}],
                frames=frames, **members)


class HostCosts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.runtime = tempfile.TemporaryDirectory()
        os.chmod(cls.runtime.name, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=cls.runtime.name)
        cls.host = Host(env)
        cls.sidecar = Sidecar(env)  # attaches now, to the host already running

    @classmethod
    def tearDownClass(cls):
        status = cls.sidecar.close()
        cls.host.close()
        cls.runtime.cleanup()
        assert status == 0, status

    def accesses(self, doc, method, **members):
        """Opens `doc` as the active document, sends one request, and returns
        its reply and the accesses of its script."""
        self.host.open(doc)
        reply = self.sidecar.request(method, **members)
        return reply, self.host.snapshot()["accesses"]["last"]

    def test_capture_reads_each_kept_frame_once_and_each_layer_once(self):
        layers = [{"id": f"l{n}", "name": f"L{n}"} for n in range(3)]
        for frames in FRAME_COUNTS:
            for wrappers, readings in WRAPPERS.items():
                with self.subTest(frames=frames, wrappers=wrappers):
                    doc = document([frame(layer=f"l{i % 3}") for i in range(frames)], layers,
                                   host=readings)
                    reply, count = self.accesses(doc, "capture_document_frames")
                    self.assertEqual(len(reply["result"]["frames"]), frames)
                    layer_reads = len(layers) if readings else frames
                    self.assertEqual(count, CAPTURE_CONSTANT + LAYER_PROBE +
                                     PER_KEPT_FRAME * frames + LAYER_FACTS * layer_reads)

    def test_capture_stops_at_the_first_test_that_fails(self):
        layers = [{"id": "shown", "name": "Shown"}, {"id": "off", "visible": False},
                  {"id": "fixed", "locked": True}]
        # Each kind, and what its layer costs when each frame reads it.
        kinds = [(frame(layer="shown", hidden=True), PER_HIDDEN_FRAME, 0),
                 (frame(layer="shown", locked=True), PER_LOCKED_FRAME, 0),
                 (frame(layer="off"), PER_FRAME_ON_A_LAYER_LEFT_OUT, PER_HIDDEN_LAYER),
                 (frame(layer="fixed"), PER_FRAME_ON_A_LAYER_LEFT_OUT, PER_LOCKED_LAYER),
                 (frame(layer="shown"), PER_KEPT_FRAME, LAYER_FACTS)]
        for frames in FRAME_COUNTS:
            for wrappers, readings in WRAPPERS.items():
                with self.subTest(frames=frames, wrappers=wrappers):
                    chosen = [kinds[i % len(kinds)] for i in range(frames)]
                    reply, count = self.accesses(
                        document([f for f, _, _ in chosen], layers, host=readings),
                        "capture_document_frames")
                    self.assertEqual(len(reply["result"]["frames"]), frames // len(kinds))
                    if readings:
                        layer_cost = PER_HIDDEN_LAYER + PER_LOCKED_LAYER + LAYER_FACTS
                    else:
                        layer_cost = sum(cost for _, _, cost in chosen)
                    self.assertEqual(count, CAPTURE_CONSTANT + LAYER_PROBE +
                                     sum(cost for _, cost, _ in chosen) + layer_cost)

    def test_capture_selection_walks_the_frames_only_for_an_unnamed_first_frame(self):
        for frames in FRAME_COUNTS:
            for name in ("", "Named"):
                for wrappers, readings in WRAPPERS.items():
                    with self.subTest(frames=frames, name=name, wrappers=wrappers):
                        listed = [frame() for _ in range(frames - 1)]
                        doc = document(listed + [frame(id="last", name=name)], host=readings,
                                       selection={"frame": "last", "start": 0, "end": 4})
                        reply, count = self.accesses(doc, "capture_selected_text")
                        self.assertEqual(reply["result"]["object_id"], name or str(frames))
                        per_frame = PER_FRAME_SEARCHED + (0 if readings else UUID_SEARCH)
                        search = (SELECTION_SEARCH_CONSTANT + per_frame * frames +
                                  (0 if readings else UUID_SEARCH))
                        self.assertEqual(count, SELECTION_CONSTANT + (0 if name else search))
        for selection, cost in ((None, NO_SELECTION), ({"typename": "PathItem"},
                                                       OBJECT_SELECTION)):
            with self.subTest(selection=selection):
                doc = document([frame() for _ in range(10)], selection=selection)
                reply, count = self.accesses(doc, "capture_selected_text")
                self.assertEqual(reply["error"]["code"], "no_selection")
                self.assertEqual(count, cost)

    def test_select_range_walks_to_the_frame_and_up_its_layers(self):
        nested = [{"id": "a", "layers": [{"id": "b", "layers": [{"id": "c"}]}]}]
        for frames in FRAME_COUNTS:
            for layers, depth in ((None, 1), (nested, 3)):
                with self.subTest(frames=frames, depth=depth):
                    target = "c" if layers else "main"
                    doc = document([frame(layer=target) for _ in range(frames)], layers)
                    reply, count = self.accesses(doc, "select_range", objectId=str(frames),
                                                 start=0, end=4)
                    self.assertEqual(reply["result"], {"selected": True})
                    self.assertEqual(count, SELECT_CONSTANT + PER_FRAME_WALKED * frames +
                                     PER_LAYER_REVEALED * depth)
            with self.subTest(frames=frames, groups=2):
                groups = [{"id": "g1"}, {"id": "g2", "group": "g1", "locked": True}]
                doc = document([frame(group="g2") for _ in range(frames)], groups=groups)
                reply, count = self.accesses(doc, "select_range", objectId=str(frames),
                                             start=0, end=4)
                self.assertEqual(reply["result"], {"selected": True})
                self.assertEqual(count, SELECT_CONSTANT + PER_FRAME_WALKED * frames +
                                 PER_GROUP_REVEALED * 2 + PER_LAYER_REVEALED)
            with self.subTest(frames=frames, found=False):
                reply, count = self.accesses(document([frame() for _ in range(frames)]),
                                             "select_range", objectId="none", start=0, end=4)
                self.assertEqual(reply["error"]["code"], "selection_failed")
                self.assertEqual(count, SELECT_NOT_FOUND_CONSTANT + PER_FRAME_WALKED * frames)

    def test_select_range_with_a_bad_position_never_reaches_the_host(self):
        self.host.open(document([frame()]))
        before = self.host.snapshot()
        for start in (None, "1.5", [], float("inf")):
            with self.subTest(start=start):
                reply = self.sidecar.request("select_range", objectId="1", start=start, end=1)
                self.assertEqual(reply["error"]["code"], "internal_error")
        after = self.host.snapshot()
        self.assertEqual(after["accesses"], before["accesses"])
        self.assertEqual(after["documents"][0]["activations"], 0)

    def test_replace_builds_one_index_and_pays_per_edit(self):
        for (frames, groups), (narrowing, (readings, per_edit)) in itertools.product(
                sizes(), NARROWING.items()):
            with self.subTest(frames=frames, groups=groups, narrowing=narrowing):
                reply, count = self.accesses(
                    document([frame() for _ in range(frames)], host=readings),
                    "replace_ranges", items=batch(frames, groups))
                self.assertTrue(reply["result"]["replaced"])
                self.assertEqual(count, REPLACE_CONSTANT + REPLACE_INDEX_CONSTANT +
                                 PER_FRAME_INDEXED * frames + per_edit * 2 * groups +
                                 PER_FRAME_EDITED * groups +
                                 (PLACE_OF_A_FRAME * groups if groups > 1 else 0))

    def test_replace_index_stops_once_every_id_is_found(self):
        for frames in FRAME_COUNTS:
            cases = (("2", 2, True), ("unknown", frames, False))
            for object_id, walked, replaced in cases:
                with self.subTest(frames=frames, objectId=object_id):
                    items = [{"objectId": object_id, "start": 0, "end": 4, "replacement": "x"}]
                    reply, count = self.accesses(document([frame() for _ in range(frames)]),
                                                 "replace_ranges", items=items)
                    self.assertEqual(reply["result"]["replaced"], replaced)
                    edits = PER_EDIT + PER_FRAME_EDITED if replaced else 0
                    self.assertEqual(count, REPLACE_CONSTANT + REPLACE_INDEX_CONSTANT +
                                     PER_FRAME_INDEXED * walked + edits)
        reply, count = self.accesses(document([frame() for _ in range(10)]), "replace_ranges",
                                     items=[])
        self.assertEqual((reply["result"]["replaced"], count), (False, REPLACE_CONSTANT))

    def test_apply_edits_walks_every_frame_once_and_pays_per_edit_that_changes_text(self):
        unchanged = {"start": 4, "end": 5, "expected": " ", "replacement": " "}
        for (frames, groups), (narrowing, (readings, per_edit)) in itertools.product(
                sizes(), NARROWING.items()):
            with self.subTest(frames=frames, groups=groups, narrowing=narrowing):
                reply, count = self.accesses(
                    document([frame() for _ in range(frames)], host=readings), "apply_edits",
                    items=batch(frames, groups, unchanged))
                self.assertEqual(reply["result"]["replaced"], 3 * groups)
                self.assertEqual(count, APPLY_CONSTANT + APPLY_INDEX_CONSTANT +
                                 PER_FRAME_APPLY_INDEXED * frames + per_edit * 2 * groups +
                                 PER_FRAME_EDITED * groups +
                                 (PLACE_OF_A_FRAME * groups if groups > 1 else 0) +
                                 APPLY_REDRAW)
        for frames in FRAME_COUNTS:
            with self.subTest(frames=frames, found=False):
                items = [{"objectId": "none", "start": 0, "end": 4, "replacement": "x"}]
                reply, count = self.accesses(document([frame() for _ in range(frames)]),
                                             "apply_edits", items=items)
                self.assertEqual(reply["result"]["results"], [{"status": "no_frame"}])
                self.assertEqual(count, APPLY_CONSTANT + APPLY_INDEX_CONSTANT +
                                 PER_FRAME_APPLY_INDEXED * frames)
        reply, count = self.accesses(document([frame() for _ in range(10)]), "apply_edits",
                                     items=[])
        self.assertEqual((reply["result"]["replaced"], count), (0, APPLY_CONSTANT))

    def test_locate_selection_passes_the_story_frames_before_the_one_holding_it(self):
        for frames in FRAME_COUNTS:
            with self.subTest(frames=frames):
                story = [frame(id=f"s{i}", name=f"S{i}") for i in range(frames)]
                doc = document(story, stories=[[f"s{i}" for i in range(frames)]],
                               selection={"frame": f"s{frames - 1}", "start": 0, "end": 4})
                reply, count = self.accesses(doc, "locate_selection")
                self.assertEqual((reply["result"]["objectId"], reply["result"]["start"]),
                                 (f"S{frames - 1}", 0))
                self.assertEqual(count, LOCATE_CONSTANT + PER_STORY_FRAME_PASSED * (frames - 1))


if __name__ == "__main__":
    unittest.main(verbosity=2)
