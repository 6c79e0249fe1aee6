#!/usr/bin/env python3
"""The demonstration: a small spell-checking client corrects a Vietnamese
poster in the stand-in Illustrator, through the sidecar, and shows every
request and reply line as it goes. It writes a picture of the document before
and after the session."""

import argparse
import difflib
import json
import os
import re
import shutil
import subprocess
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.join(ROOT, "examples", "python"))  # the sample client
from sidecar_client import Session

DOCUMENT = os.path.join(ROOT, "standin", "samples", "book_fair.json")

# A tiny word list: every word it lacks counts as misspelt.
WORDS = sorted(set("""
    hội chợ sách mùa thu đông xuân hè chào mừng các bạn đến với rất vui được gặp
    tại đây công viên thống nhất hà nội từ ngày tháng năm và có nhiều mới
    """.split()))


class Client:
    """Sends requests with increasing ids and prints both lines."""

    def __init__(self, session):
        self.session = session
        self.next_id = 1

    def call(self, method, **arguments):
        request = json.dumps({"id": self.next_id, "method": method, **arguments})
        self.next_id += 1
        print(f"  > {request}")
        reply = self.session.request(request)
        print(f"  < {reply}")
        return json.loads(reply)


def step(title):
    print(f"\n{title}")


def note(text):
    print(f"    \u2192 {text}")


def utf16_position(text, index):
    """Illustrator counts positions in UTF-16 units; Python in characters.
    They differ only after a character beyond U+FFFF."""
    return len(text[:index].encode("utf-16-le")) // 2


def misspellings(frames):
    """(frame, word, start, end, suggestion) for each word not in the list."""
    found = []
    for frame in frames:
        for match in re.finditer(r"\w+", frame["text"]):
            word = match.group()
            known = unicodedata.normalize("NFC", word).lower()
            if any(c.isdigit() for c in word) or known in WORDS:
                continue
            nearest = difflib.get_close_matches(known, WORDS, n=1, cutoff=0.5)
            suggestion = nearest[0] if nearest else None
            if suggestion and word[0].isupper():
                suggestion = suggestion[0].upper() + suggestion[1:]
            found.append((frame, word, utf16_position(frame["text"], match.start()),
                          utf16_position(frame["text"], match.end()), suggestion))
    return found


def show_frames(frames):
    for frame in frames:
        note(f"frame \u201c{frame['objectId']}\u201d: " + frame["text"].replace("\n", " \u21b5 "))


def save_picture(session, directory, name):
    svg = session.control({"command": "picture"})["svg"]
    path = os.path.join(directory, name + ".svg")
    with open(path, "w", encoding="utf-8") as picture:
        picture.write(svg)
    converter = shutil.which("rsvg-convert")
    if converter:
        subprocess.run([converter, "-o", path[:-4] + ".png", path], check=True)
        return f"{shown_path(path)} (and .png)"
    return shown_path(path)


def shown_path(path):
    relative = os.path.relpath(path)
    return path if relative.startswith("..") else relative


def expect(condition, what):
    if not condition:
        raise SystemExit(f"demonstration failed: {what}")


def run(args):
    os.makedirs(args.pictures, exist_ok=True)
    print("A spell-checking client corrects a Vietnamese poster in the stand-in Illustrator.")
    print(f"Document: {os.path.relpath(DOCUMENT, ROOT)}")
    print("Each request (>) and reply (<) is shown as it travels; \u2192 lines are the client's "
          "reading of it.")

    with Session(args.sidecar, args.standin, [DOCUMENT]) as session:
        before = save_picture(session, args.pictures, "before")
        client = Client(session)

        step("1. What can the sidecar do?")
        capabilities = client.call("capabilities")["result"]
        expect(capabilities["supports_bulk_quick_fix"], "no batch corrections")

        step("2. Which document is open?")
        identity = client.call("document_identity")["result"]
        note(f"{identity['id']}, at {identity['path']}")

        step("3. Read the text to check: every visible, editable frame")
        captured = client.call("capture_document_frames")["result"]
        show_frames(captured["frames"])
        note("the hidden frame and the frames on hidden or locked layers are left out")

        step(f"4. Check every word against a word list of {len(WORDS)} words")
        found = misspellings(captured["frames"])
        expect(len(found) == 1, f"expected one misspelt word, found {len(found)}")
        frame, word, start, end, suggestion = found[0]
        note(f"\u201c{word}\u201d in frame \u201c{frame['objectId']}\u201d at {start} to {end} "
             f"is not in the list; nearest word: \u201c{suggestion}\u201d")

        step("5. Show it to the user: select it and centre the view on its frame")
        selected = client.call("select_range", objectId=frame["objectId"], start=start, end=end)
        expect(selected["ok"], "select_range failed")

        step("6. Correct it, guarded by the text the range must still hold")
        edit = {"objectId": frame["objectId"], "start": start, "end": end, "expected": word,
                "replacement": suggestion}
        replaced = client.call("replace_ranges", items=[edit])
        expect(replaced["ok"] and replaced["result"]["replaced"], "the correction was not made")
        expect(replaced["result"]["revision"] == captured["revision"], "another document")

        step("7. Send the same correction again: the text has changed, so the guard refuses it")
        stale = client.call("replace_ranges", items=[edit])
        expect(not stale["ok"] and stale["error"]["code"] == "stale_text", "no stale_text")
        note("stale_text: nothing was changed; a client captures again before it corrects more")

        step("8. Read the frames again to show the change")
        recaptured = client.call("capture_document_frames")["result"]
        show_frames(recaptured["frames"])
        expect(not misspellings(recaptured["frames"]), "misspelt words are left")
        note("no word outside the list is left")

        after = save_picture(session, args.pictures, "after")

    print("\nPictures of the document (frames, layers, selection, view centre):")
    print(f"  before: {shown_path(before)}")
    print(f"  after:  {shown_path(after)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    build = os.path.join(ROOT, "build", "default")
    parser.add_argument("--sidecar", default=os.path.join(build, "src", "illustrator-sidecar"))
    parser.add_argument("--standin",
                        default=os.path.join(build, "standin", "illustrator-standin"))
    parser.add_argument("--pictures", default=os.path.join(ROOT, "build", "demo"),
                        help="where the pictures go (default: build/demo)")
    sys.stdout.reconfigure(encoding="utf-8")
    run(parser.parse_args())


if __name__ == "__main__":
    main()
