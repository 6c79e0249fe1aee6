#!/usr/bin/env python3
"""The stand-in's SVG picture of a document: it parses as XML whatever the
document holds, and shows each frame's text, the selection, the frames the
capture leaves out and the view centre."""

import json
import os
import re
import shlex
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

STANDIN = shlex.split(os.environ["STANDIN"])
SAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "standin",
                       "samples")
SVG = "{http://www.w3.org/2000/svg}"

# Text that XML cannot hold as it is, and text that would end markup.
HOSTILE = {
    "name": "<Edge & \"odd\">.ai",
    "layers": [{"id": "l", "name": "L & <M>", "visible": False, "layers": [
        {"id": "inner", "name": "]]>"}]}],
    "frames": [
        {"id": "a", "name": "]]> & <b>", "layer": "inner",
         "contents": "1 < 2 & 3 > 2 \"q\" 'a' \u0000\u001f\u007f \ud800 \ufffe end \U0001f600",
         "visibleBounds": [0, 100, 200, 60]},
        {"id": "b", "contents": "first part of a story that runs ",
         "visibleBounds": [0, 40, 150, -40]},
        {"id": "c", "contents": "on into this frame\r\u0003\nwith breaks", "listed": False,
         "visibleBounds": [170, 40, 320, -40]},
        {"id": "d", "contents": "\U0001f600" * 30, "visibleBounds": [0, -60, 40, -100]},
        {"id": "e", "group": "inner", "contents": "no bounds at all"},
        {"id": "f", "contents": ""},
    ],
    "groups": [{"id": "outer", "name": "<G & \"g\">", "locked": True},
               {"id": "inner", "group": "outer", "hidden": True, "clipped": True}],
    "stories": [["b", "c"]],
    "selection": {"frame": "b", "start": 19, "end": 44},
    "view": {"centerPoint": [-30, 120], "unreadable": True},
}


def shown(text):
    """A frame's text as the picture shows it, without blanks (lines wrap
    there) and line ends, with what XML cannot hold replaced by visible
    characters."""
    out = []
    for character in re.sub("[ \r\n\u0003]", "", text):
        code = ord(character)
        if code < 0x20:
            out.append(chr(0x2400 + code))
        elif code == 0x7F:
            out.append("\u2421")
        elif 0xD800 <= code <= 0xDFFF or code in (0xFFFE, 0xFFFF):
            out.append("\ufffd")
        else:
            out.append(character)
    return "".join(out)


def text_of(element):
    return "".join(element.itertext()).replace(" ", "")


class Host:
    def __init__(self, *documents):
        self.runtime = tempfile.TemporaryDirectory()
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime.name)
        self.proc = subprocess.Popen(STANDIN + list(documents), env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE)
        assert json.loads(self.proc.stdout.readline())["event"] == "ready"

    def control(self, command):
        self.proc.stdin.write(json.dumps(command).encode() + b"\n")
        self.proc.stdin.flush()
        return json.loads(self.proc.stdout.readline())

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=60)
        self.proc.stdout.close()
        self.runtime.cleanup()


class Picture(unittest.TestCase):
    def setUp(self):
        self.host = Host(os.path.join(SAMPLES, "book_fair.json"))
        self.addCleanup(self.host.close)

    def picture(self, **members):
        reply = self.host.control(dict(command="picture", **members))
        self.assertTrue(reply["ok"], reply)
        return ElementTree.fromstring(reply["svg"])

    def document_state(self):
        return self.host.control({"command": "snapshot"})["snapshot"]["documents"][0]

    def frames(self, svg):
        return [group for group in svg.iter(SVG + "g") if group.get("class") == "frame"]

    def check_frames(self, svg, state, captured):
        groups = self.frames(svg)
        self.assertEqual([g.get("id") for g in groups],
                         [f"frame-{i}" for i in range(1, len(state["frames"]) + 1)])
        for number, (group, frame) in enumerate(zip(groups, state["frames"]), 1):
            with self.subTest(frame=number):
                box = group.find(SVG + "rect")
                contents = [t for t in group.iter(SVG + "text")
                            if "contents" in t.get("class").split()]
                self.assertEqual(len(contents), 1)
                self.assertEqual(text_of(contents[0]), shown(frame["contents"]))
                self.assertEqual("left-out" not in box.get("class").split(), number in captured)

    def selected_text(self, svg):
        return "".join(text_of(t) for t in svg.iter(SVG + "tspan")
                       if t.get("class") == "selected" and t.text is not None
                       and t not in self.legend(svg))

    def legend(self, svg):
        return [t for t in svg.iter(SVG + "tspan") if t.text == "abc"]

    def test_characters_in_a_style_of_their_own_stand_out(self):
        self.host.control({"command": "open", "document": {
            "name": "Styled.ai", "frames": [{
                "id": "f", "contents": "b\u01b0\u01a1c ch\u00e2n",
                "styles": [{"style": "Bold", "start": 0, "end": 1},
                           {"style": "Italic", "start": 5, "end": 7}]}],
            "selection": {"frame": "f", "start": 4, "end": 6}}})
        svg = self.picture()
        marked = [(t.get("class"), t.text) for t in svg.iter(SVG + "tspan")
                  if t.get("class") in ("styled", "selected", "selected styled")
                  and t not in self.legend(svg)]
        self.assertEqual(marked, [("styled", "b"), ("selected", " "), ("selected styled", "c"),
                                  ("styled", "h")])

    def test_sample_shows_every_frame_the_selection_and_what_capture_leaves_out(self):
        svg = self.picture()
        state = self.document_state()
        self.check_frames(svg, state, captured={1, 2, 3})
        self.assertEqual(self.selected_text(svg), shown(state["selection"]["text"]))
        labels = {g.get("id"): text_of(g.find(SVG + "text")) for g in self.frames(svg)}
        self.assertIn("hidden", labels["frame-4"])
        self.assertIn("layerBảnnháphiddenlocked", labels["frame-5"])
        self.assertIn("layerNềnlocked", labels["frame-6"])
        self.assertIn("objectId\u201c2\u201d", labels["frame-2"])
        self.assertIn("objectId\u201cTiêuđề\u201d", labels["frame-1"])
        centre = next(g for g in svg.iter(SVG + "g") if g.get("id") == "view-centre")
        self.assertIn("viewcentre(300,400)", text_of(centre))

    def test_groups_show_around_their_frames_innermost_first(self):
        self.host.control({"command": "open", "document": HOSTILE})
        labels = {g.get("id"): text_of(g.find(SVG + "text")) for g in self.frames(self.picture())}
        self.assertIn("inclippinggroupinnerhidden\u00b7ingroup<G&\"g\">locked\u00b7layerL&<M>",
                      labels["frame-5"])

    def test_picture_follows_the_document_as_scripts_change_it(self):
        self.host.control({"command": "open", "document": {
            "name": "Second.ai", "frames": [{"contents": "Other text"}]}})
        self.assertIn("Othertext", text_of(self.picture()))
        svg = self.picture(document="Hội chợ sách.ai")
        self.check_frames(svg, self.host.control({"command": "snapshot"})["snapshot"]
                          ["documents"][1], captured={1, 2, 3})

    def test_text_xml_cannot_hold_still_parses_and_shows(self):
        opened = self.host.control({"command": "open", "document": HOSTILE})
        svg = self.picture(document=opened["document"])
        state = self.document_state()
        self.check_frames(svg, state, captured={1})
        self.assertEqual(self.selected_text(svg), shown(state["selection"]["text"]))
        self.assertIn("<Edge&\"odd\">.ai", text_of(svg))
        centre = next(g for g in svg.iter(SVG + "g") if g.get("id") == "view-centre")
        self.assertIn("cannotberead", text_of(centre))

    def test_refusals(self):
        for command, error in [
                ({"command": "picture", "document": 99}, "no open document has the id 99"),
                ({"command": "picture", "file": "x"}, 'unknown member "file"')]:
            with self.subTest(command=command):
                self.assertEqual(self.host.control(command), {"ok": False, "error": error})
        self.host.control({"command": "close"})
        self.assertEqual(self.host.control({"command": "picture"}),
                         {"ok": False, "error": "no document is open"})


if __name__ == "__main__":
    unittest.main()
