#!/usr/bin/env python3
"""The scripts under every reading of Illustrator the stand-in can play: each
operation, on a story threaded through two frames, gives the same reply and
leaves the same text under every combination of the readings of threaded
text (range positions counted from the story's start or the frame's; text
that re-flows from frame to frame after an edit, or stays put; positions
outside a frame's text refused, or clamped to the story; ranges with start
and end, or, as in older versions, without them); frames
are found alike whether the host tells them apart by uuid, by `==`, or
(for the capture of a selection's story) not at all; and every operation
answers alike whether DoJavaScript takes the mode that never shows the
debugger or the script alone."""

import itertools
import os
import re
import tempfile
import unittest

from standin_session import Host, Sidecar

FIRST = "The first part, "  # 16 characters
SECOND = "the second part."
# Every combination of the readings that change how a threaded frame's text
# is reached (docs/standin.md, "Host readings").
THREADED_READINGS = ("rangesCountFromStory", "textReflows", "positionsClamped", "rangeStartEnd")
READINGS = [dict(zip(THREADED_READINGS, values))
            for values in itertools.product((True, False), repeat=len(THREADED_READINGS))]


def threaded(host_readings, selection=None):
    document = {"name": "Threaded.ai", "path": "/work", "host": host_readings,
                "frames": [{"id": "one", "contents": FIRST}, {"id": "two", "contents": SECOND},
                           {"id": "alone", "contents": "alone"}],
                "stories": [["one", "two"]]}
    if selection:
        document["selection"] = selection
    return document


def edit(object_id, start, end, replacement, expected=None):
    item = {"objectId": object_id, "start": start, "end": end, "replacement": replacement}
    if expected is not None:
        item["expected"] = expected
    return item


# (what, request, the reply's result or error code, the three frames'
# contents after where text stays in its frame (where it re-flows, the
# story's text is the first two joined), selection after: frame position,
# start, end in that frame's text).
CASES = [
    ("select in the second frame", ("select_range", {"objectId": "2", "start": 4, "end": 10}),
     {"selected": True}, [FIRST, SECOND, "alone"], (1, 4, 10)),
    ("select at the end of the first frame",
     ("select_range", {"objectId": "1", "start": 10, "end": 16}),
     {"selected": True}, [FIRST, SECOND, "alone"], (0, 10, 16)),
    ("select past the second frame's text",
     ("select_range", {"objectId": "2", "start": 0, "end": 17}), "internal_error",
     [FIRST, SECOND, "alone"], None),
    ("select from before the second frame's text",
     ("select_range", {"objectId": "2", "start": -2, "end": 3}), "internal_error",
     [FIRST, SECOND, "alone"], None),
    ("unguarded edit in the second frame",
     ("replace_ranges", {"items": [edit("2", 4, 10, "2nd")]}),
     True, [FIRST, "the 2nd part.", "alone"], None),
    ("guarded edit in the second frame",
     ("replace_ranges", {"items": [edit("2", 4, 10, "2nd", "second")]}),
     True, [FIRST, "the 2nd part.", "alone"], None),
    ("guard that holds only for the first frame's text",
     ("replace_ranges", {"items": [edit("2", 0, 3, "A", "The")]}),
     "stale_text", [FIRST, SECOND, "alone"], None),
    ("insertion at the end of the first frame",
     ("replace_ranges", {"items": [edit("1", 16, 16, "X")]}),
     True, [FIRST + "X", SECOND, "alone"], None),
    ("two insertions at the end of the first frame",
     ("replace_ranges", {"items": [edit("1", 16, 16, "X"), edit("1", 16, 16, "Y")]}),
     True, [FIRST + "XY", SECOND, "alone"], None),
    ("the first frame's text deleted, then an insertion at its start",
     ("replace_ranges", {"items": [edit("1", 0, 16, ""), edit("1", 0, 0, "A, ")]}),
     True, ["A, ", SECOND, "alone"], None),
    ("edits in both frames, the first frame's growing",
     ("replace_ranges", {"items": [edit("1", 4, 9, "opening", "first"),
                                   edit("2", 11, 15, "half", "part")]}),
     True, ["The opening part, ", "the second half.", "alone"], None),
    ("unguarded edits in both frames, the first frame's growing",
     ("replace_ranges", {"items": [edit("1", 4, 9, "opening"), edit("2", 11, 15, "half")]}),
     True, ["The opening part, ", "the second half.", "alone"], None),
    ("edits in both frames, the first frame's shrinking",
     ("replace_ranges", {"items": [edit("1", 4, 10, "", "first "),
                                   edit("2", 4, 11, "", "second ")]}),
     True, ["The part, ", "the part.", "alone"], None),
    ("an end past the first frame's text, after an edit elsewhere",
     ("replace_ranges", {"items": [edit("3", 0, 5, "ALONE"), edit("1", 10, 20, "X")]}),
     "internal_error", [FIRST, SECOND, "ALONE"], None),
    ("a start before the second frame's text",
     ("replace_ranges", {"items": [edit("2", -2, 3, "X")]}),
     "internal_error", [FIRST, SECOND, "alone"], None),
    ("a position with a fraction",
     ("replace_ranges", {"items": [edit("2", 1.5, 3, "X")]}),
     "internal_error", [FIRST, SECOND, "alone"], None),
    ("a position that is not a number",
     ("replace_ranges", {"items": [edit("2", "4", 10, "2nd")]}),
     "internal_error", [FIRST, SECOND, "alone"], None),
    ("each edit answered, in both frames, the first frame's growing",
     ("apply_edits", {"items": [edit("2", 11, 15, "half", "part"),
                                edit("1", 4, 9, "opening", "first"),
                                edit("2", 0, 3, "A", "The"), edit("1", 16, 16, "!")]}),
     [{"status": "replaced"}, {"status": "replaced"}, {"status": "stale", "found": "the"},
      {"status": "replaced"}], ["The opening part, !", "the second half.", "alone"], None),
    ("a correction growing at the first frame's end, and an insertion there",
     ("apply_edits", {"items": [edit("1", 15, 16, " and", " "), edit("1", 16, 16, "so ")]}),
     [{"status": "replaced"}, {"status": "replaced"}],
     ["The first part, andso ", SECOND, "alone"], None),
    ("an edit past the second frame's text reaches no other frame",
     ("apply_edits", {"items": [edit("2", 10, 17, "x"), edit("3", 0, 5, "ALONE")]}),
     [{"status": "refused", "reason": "end 17 lies outside the text (0 to 16)"},
      {"status": "replaced"}], [FIRST, SECOND, "ALONE"], None),
]


class Session(unittest.TestCase):
    """One host and one sidecar for the class's tests; each test opens the
    documents it needs."""

    @classmethod
    def setUpClass(cls):
        cls.runtime = tempfile.TemporaryDirectory()
        os.chmod(cls.runtime.name, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=cls.runtime.name)
        cls.host = Host(env)
        cls.sidecar = Sidecar(env)

    @classmethod
    def tearDownClass(cls):
        status = cls.sidecar.close()
        cls.host.close()
        cls.runtime.cleanup()
        assert status == 0, status

    def active(self):
        return self.host.snapshot()["documents"][0]


class ThreadedStories(Session):
    def test_each_operation_changes_the_same_text_under_every_reading(self):
        for what, (method, members), outcome, contents, selection in CASES:
            for host_readings in READINGS:
                with self.subTest(what, **host_readings):
                    self.host.open(threaded(host_readings))
                    reply = self.sidecar.request(method, **members)
                    if isinstance(outcome, str):
                        self.assertEqual(reply["error"]["code"], outcome, reply)
                    elif method == "apply_edits":
                        self.assertEqual(reply["result"]["results"], outcome, reply)
                    elif method == "replace_ranges":
                        self.assertEqual(reply["result"]["replaced"], outcome, reply)
                    else:
                        self.assertEqual(reply["result"], outcome, reply)
                    state = self.active()
                    texts = [f["contents"] for f in state["frames"]]
                    self.assertEqual(["".join(texts[:2]), texts[2]],
                                     ["".join(contents[:2]), contents[2]])
                    if not host_readings["textReflows"]:
                        self.assertEqual(texts, contents)
                    if selection:
                        selected = state["selection"]
                        self.assertEqual((selected["frame"], selected["start"], selected["end"]),
                                         selection)

    def test_empty_frames_at_one_place_take_text_one_call_at_a_time(self):
        # Both empty frames of the story begin where "Hello" ends; the lone
        # empty frame stands in no thread and takes its text in any call.
        crowded = ("Another empty frame of a threaded story at this place takes text in "
                   "this call; send this edit in a call of its own")
        for host_readings in READINGS:
            with self.subTest(**host_readings):
                document = {"name": "Empty.ai", "host": host_readings,
                            "frames": [{"id": "a", "contents": "Hello", "capacity": 10},
                                       {"id": "b", "contents": ""}, {"id": "c", "contents": ""},
                                       {"id": "lone", "contents": ""}],
                            "stories": [["a", "b", "c"]]}
                self.host.open(document)
                before = self.active()["frames"]
                reply = self.sidecar.request("replace_ranges", items=[
                    edit("2", 0, 0, "1"), edit("3", 0, 0, "2")])
                self.assertEqual(reply["error"]["code"], "internal_error", reply)
                self.assertIn(crowded, reply["error"]["message"])
                self.assertEqual(self.active()["frames"], before)
                reply = self.sidecar.request("apply_edits", items=[
                    edit("3", 0, 0, "2"), edit("2", 0, 0, "1"), edit("4", 0, 0, "z"),
                    edit("1", 5, 5, "!")])
                self.assertEqual(reply["result"]["results"], [
                    {"status": "replaced"}, {"status": "refused", "reason": crowded},
                    {"status": "replaced"}, {"status": "replaced"}], reply)
                texts = [f["contents"] for f in self.active()["frames"]]
                self.assertEqual(["".join(texts[:3]), texts[3]], ["Hello!2", "z"])
                if not host_readings["textReflows"]:
                    self.assertEqual(texts, ["Hello!", "", "2", "z"])

    def test_a_focus_outside_the_frame_changes_nothing(self):
        for host_readings in READINGS:
            with self.subTest(**host_readings):
                shut = {"name": "Shut.ai", "host": host_readings,
                        "layers": [{"id": "off", "visible": False, "locked": True}],
                        "frames": [{"id": "a", "layer": "off", "hidden": True, "locked": True,
                                    "contents": "hidden"}, {"id": "b", "contents": "shown"}],
                        "selection": {"frame": "b", "start": 0, "end": 5}}
                self.host.open(shut)
                before = self.active()
                # An older host has no range at the frame's very end.
                ends = [] if host_readings["rangeStartEnd"] else [(6, 6)]
                for start, end in [(-1, 2), (2, 7), (3, 2)] + ends:
                    reply = self.sidecar.request("select_range", objectId="1", start=start,
                                                 end=end)
                    self.assertEqual(reply["error"]["code"], "internal_error", reply)
                after = self.active()
                for part in ("layers", "frames", "selection"):
                    self.assertEqual(after[part], before[part], part)

    def test_captures_count_as_the_contract_says_under_every_reading(self):
        for host_readings in READINGS:
            with self.subTest(**host_readings):
                self.host.open(threaded(host_readings,
                                        {"frame": "two", "start": 4, "end": 10}))
                selected = self.sidecar.request("capture_selected_text")["result"]
                self.assertEqual((selected["text"], selected["object_id"], selected["start"],
                                  selected["end"]), ("second", "1", 20, 26))
                located = self.sidecar.request("locate_selection")["result"]
                self.assertEqual((located["text"], located["objectId"], located["start"],
                                  located["end"], located["spans_frames"]),
                                 ("second", "2", 4, 10, False))
                frames = self.sidecar.request("capture_document_frames")["result"]["frames"]
                self.assertEqual([f["rawText"] for f in frames], [FIRST, SECOND, "alone"])


# (what, the frame's text and its styled runs, the edit, the text and styled
# runs after): every character a correction keeps keeps its style, under
# every reading.
FORMATTING = [
    ("a bold first letter, the third corrected", "R\u1ea5t vui \u0111\u01b0\u01a1c g\u1eb7p",
     [("Bold", 8, 9)], edit("1", 8, 12, "\u0111\u01b0\u1ee3c", "\u0111\u01b0\u01a1c"),
     "R\u1ea5t vui \u0111\u01b0\u1ee3c g\u1eb7p", [("Bold", 8, 9)]),
    ("a letter inserted after an italic one", "the color red", [("Italic", 7, 8)],
     edit("1", 4, 9, "colour", "color"), "the colour red", [("Italic", 7, 9)]),
    ("two letters swapped in a word of three styles", "teh end",
     [("Bold", 0, 1), ("Italic", 1, 2)], edit("1", 0, 3, "the"), "the end",
     [("Bold", 0, 1), ("Italic", 1, 3)]),
    ("a letter beyond U+FFFF changed", "a \U0001f600 b", [("Bold", 0, 1)],
     edit("1", 0, 6, "a \U0001f601 b"), "a \U0001f601 b", [("Bold", 0, 1)]),
    ("the same text again", "same", [("Bold", 1, 2)], edit("1", 0, 4, "same"), "same",
     [("Bold", 1, 2)]),
    ("an insertion at the frame's end", "cat", [("Bold", 2, 3)], edit("1", 0, 3, "cats"),
     "cats", [("Bold", 2, 4)]),
]


class Formatting(Session):
    """A range's new contents take the formatting at the range's start: a
    correction assigns only what differs, so the letters it keeps keep
    theirs."""

    def test_a_correction_keeps_the_style_of_every_letter_it_keeps(self):
        for what, text, runs, item, after, runs_after in FORMATTING:
            for host_readings, method in itertools.product(READINGS,
                                                           ("replace_ranges", "apply_edits")):
                with self.subTest(what, method=method, **host_readings):
                    self.host.open({"name": "Styled.ai", "host": host_readings, "frames": [
                        {"contents": text, "styles": [
                            {"style": style, "start": start, "end": end}
                            for style, start, end in runs]}]})
                    reply = self.sidecar.request(method, items=[item])
                    self.assertIn(reply["result"]["replaced"], (True, 1), reply)
                    frame = self.active()["frames"][0]
                    self.assertEqual(frame["contents"], after)
                    self.assertEqual([(r["style"], r["start"], r["end"]) for r in frame["styles"]],
                                     runs_after)


class Persistence(Session):
    """Whether the document is stored in a file, from its `path`: a File
    object whose text form is its folder, empty while it is unsaved, or that
    text itself where the host gives plain texts."""

    def test_a_document_is_persistent_when_its_path_names_a_folder(self):
        paths = {"a folder": ("/work", True), "the empty text": ("", False),
                 "null": (None, True), "none": (..., False)}
        for as_file in (True, False):
            for what, (path, persistent) in paths.items():
                with self.subTest(what, pathIsFile=as_file):
                    document = threaded({"pathIsFile": as_file},
                                        {"frame": "one", "start": 0, "end": 3})
                    if path is ...:
                        del document["path"]
                    else:
                        document["path"] = path
                    self.host.open(document)
                    for method in ("capture_selected_text", "locate_selection"):
                        reply = self.sidecar.request(method)
                        self.assertEqual(reply["result"]["persistent"], persistent, reply)


# Hosts that tell frames apart: by uuid (recent ones), by `==` alone (older
# ones whose classes define it), or by neither.
IDENTITIES = {"uuid": ({}, "3"), "==": ({"uuid": False, "sameWrapper": True}, "3"),
              "neither": ({"uuid": False}, "")}


def layered(host_readings):
    """Frames on a hidden, a locked and a shown layer, and a story whose first
    frame is unnamed and third among the document's frames."""
    return {"name": "Layered.ai", "host": host_readings,
            "layers": [{"id": "off", "visible": False}, {"id": "fixed", "locked": True},
                       {"id": "shown", "name": "Shown"}],
            "frames": [{"layer": "off", "contents": "a"}, {"layer": "fixed", "contents": "b"},
                       {"id": "head", "layer": "shown", "contents": "head "},
                       {"id": "tail", "layer": "off", "contents": "tail"},
                       {"name": "Named", "layer": "shown", "contents": "c"}],
            "stories": [["head", "tail"]], "selection": {"frame": "tail", "start": 0, "end": 4}}


class Identity(Session):
    def test_the_stories_first_frame_is_found_wherever_the_host_can_tell_frames_apart(self):
        for identity, (host_readings, object_id) in IDENTITIES.items():
            with self.subTest(identity=identity):
                self.host.open(layered(host_readings))
                selected = self.sidecar.request("capture_selected_text")["result"]
                self.assertEqual((selected["object_id"], selected["start"]), (object_id, 5))

    def test_the_frame_holding_the_selection_is_found_wherever_the_host_can_tell_frames_apart(
            self):
        for identity, (host_readings, object_id) in IDENTITIES.items():
            with self.subTest(identity=identity):
                self.host.open(layered(host_readings))
                located = self.sidecar.request("locate_selection")["result"]
                self.assertEqual((located["objectId"], located["start"]),
                                 ("4" if object_id else "", 0))

    def test_frames_and_their_layers_are_captured_alike_by_every_host(self):
        for identity, (host_readings, _) in IDENTITIES.items():
            with self.subTest(identity=identity):
                self.host.open(layered(host_readings))
                frames = self.sidecar.request("capture_document_frames")["result"]["frames"]
                self.assertEqual([(f["objectId"], f["layerName"]) for f in frames],
                                 [("3", "Shown"), ("Named", "Shown")])


def shut_in(host_readings, where, layers, groups):
    """A frame named Deep, `where` it stands, with its layers and groups."""
    return {"name": "Shut in.ai", "host": host_readings, "layers": layers,
            "groups": list(groups),
            "frames": [{"id": "loose", "layer": "art", "contents": "loose"},
                       dict(where, id="deep", name="Deep", contents="teh text")]}


# Frames that the capture reads (their own flags and their own layer's are
# clear) and that Illustrator keeps from being changed until the groups and
# layers around them are opened: (where the frame stands, the layers, the
# groups, whether a hidden or locked group is around it, which refuses a
# correction under every reading).
ART = {"id": "art", "name": "Art"}
SHUT_IN = {
    "a hidden group in a locked one":
        ({"group": "inner"}, [ART],
         [{"id": "outer", "layer": "art", "locked": True},
          {"id": "inner", "group": "outer", "hidden": True, "clipped": True}], True),
    "a sublayer of a locked layer":
        ({"layer": "sub"}, [ART, {"id": "top", "locked": True, "layers": [{"id": "sub"}]}], [],
         False),
    "a group on a sublayer of a hidden layer":
        ({"group": "g"}, [ART, {"id": "top", "visible": False, "layers": [{"id": "sub"}]}],
         [{"id": "g", "layer": "sub"}], False),
    "a hidden group on a sublayer of a locked, hidden layer":
        ({"group": "g"},
         [ART, {"id": "top", "visible": False, "locked": True, "layers": [{"id": "sub"}]}],
         [{"id": "g", "layer": "sub", "hidden": True}], True),
}


class ShutIn(Session):
    """A frame inside hidden or locked groups or layers: captured by its own
    flags and its own layer; correcting it fails until select_range has
    opened what is around it, from the outermost in (Illustrator changes
    nothing inside a hidden or locked group or layer, their flags included),
    after which the frame can be corrected."""

    def test_select_range_opens_what_keeps_a_correction_out(self):
        for refuses in (True, False):
            for what, (where, layers, groups, in_a_shut_group) in SHUT_IN.items():
                with self.subTest(what, ancestorsRefuseChanges=refuses):
                    self.host.open(shut_in({"ancestorsRefuseChanges": refuses}, where, layers,
                                           groups))
                    frames = self.sidecar.request("capture_document_frames")["result"]["frames"]
                    self.assertEqual([f["objectId"] for f in frames], ["1", "Deep"])
                    fix = {"items": [edit("Deep", 0, 3, "the", "teh")]}
                    if refuses or in_a_shut_group:
                        refused = self.sidecar.request("replace_ranges", **fix)
                        self.assertEqual(refused["error"]["code"], "internal_error", refused)
                    self.assertEqual(
                        self.sidecar.request("select_range", objectId="Deep", start=0, end=3),
                        {"id": self.sidecar.next_id, "ok": True, "result": {"selected": True}})
                    state = self.active()
                    self.assertTrue(all(not g["hidden"] and not g["locked"]
                                        for g in state["groups"]), state["groups"])
                    self.assertEqual(state["selection"]["text"], "teh")
                    self.assertTrue(
                        self.sidecar.request("replace_ranges", **fix)["result"]["replaced"])
                    self.assertEqual(self.active()["frames"][1]["contents"], "the text")


# Every scripted operation, on the threaded story with a selection in its
# second frame.
OPERATIONS = [("capture_document_frames", {}), ("capture_selected_text", {}),
              ("locate_selection", {}),
              ("select_range", {"objectId": "2", "start": 4, "end": 10}),
              ("replace_ranges", {"items": [edit("2", 4, 10, "2nd", "second")]}),
              ("apply_edits", {"items": [edit("1", 4, 9, "1st", "first")]})]


class ScriptAlone(Session):
    """A host whose DoJavaScript takes the script alone refuses the mode that
    never shows the debugger; the sidecar asks again with the script alone,
    and from then on only so: every operation answers as where the mode is
    taken."""

    def test_every_operation_answers_with_the_script_alone_from_the_first_refusal_on(self):
        selection = {"frame": "two", "start": 4, "end": 10}
        self.host.open(threaded({}, selection))
        taken = [self.sidecar.request(method, **members) for method, members in OPERATIONS]
        self.assertEqual(self.host.snapshot()["scriptMode"], 1)
        self.host.open(threaded({"scriptOnly": True}, selection))
        for (method, members), expected in zip(OPERATIONS, taken):
            with self.subTest(method):
                reply = self.sidecar.request(method, **members)
                self.assertEqual(reply.get("result"), expected["result"], reply)
                self.assertIsNone(self.host.snapshot()["scriptMode"])
        # Remembered: a host that would take the mode is not given it again.
        self.host.control({"command": "close"})
        reply = self.sidecar.request("capture_document_frames")
        self.assertIn("result", reply)
        self.assertIsNone(self.host.snapshot()["scriptMode"])


SCRIPTS = os.path.join(os.path.dirname(__file__), "..", "..", "scripts")


def script_names():
    """Every name the scripts declare at their top level."""
    names = set()
    for file in os.listdir(SCRIPTS):
        with open(os.path.join(SCRIPTS, file), encoding="utf-8") as text:
            names.update(re.findall(r"^(?:function|var) ([A-Za-z_$][\w$]*)", text.read(), re.M))
    return sorted(names)


class SharedEngine(Session):
    """Illustrator runs every script in one engine that the user's own scripts
    share: whatever a user's script left in its globals, each operation gives
    the same reply and leaves those globals as they were."""

    def test_operations_neither_use_nor_change_a_users_globals(self):
        names = script_names()
        self.assertIn("encode", names)
        planted = "".join(f"{name} = function () {{ return 'user {name}'; }};\n"
                          for name in names)
        check = "[" + ", ".join(f"{name}()" for name in names) + "].join('|')"
        document = threaded({}, {"frame": "two", "start": 4, "end": 10})
        self.host.open(document)
        clean = [self.sidecar.request(method, **members) for method, members in OPERATIONS]
        self.host.open(document)
        self.host.control({"command": "run_script", "script": planted})
        for (method, members), expected in zip(OPERATIONS, clean):
            with self.subTest(method):
                reply = self.sidecar.request(method, **members)
                self.assertEqual(reply["result"], expected["result"])
        result = self.host.control({"command": "run_script", "script": check})["result"]
        self.assertEqual(result, "|".join(f"user {name}" for name in names))


if __name__ == "__main__":
    unittest.main(verbosity=2)
