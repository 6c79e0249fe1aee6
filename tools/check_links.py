#!/usr/bin/env python3
"""Checks that every relative link in the Markdown files under a folder
resolves: the file it names exists inside that folder, and a `#part` names a
heading of that file (as GitHub makes anchors of headings). Links to web
addresses are not followed.

Usage: check_links.py FOLDER
Prints each broken link as FILE:LINE: TARGET and exits with status 1 if any.
"""

import os
import re
import sys
import urllib.parse

LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
CODE_SPAN = re.compile(r"(`+).+?\1")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")


def markdown_lines(path):
    """(line number, text) of each line outside fenced code blocks, with code
    spans blanked out: links inside code are not links."""
    fence = None
    with open(path, encoding="utf-8") as file:
        for number, line in enumerate(file, 1):
            stripped = line.lstrip()
            marker = re.match(r"(`{3,}|~{3,})", stripped)
            if marker and (fence is None or marker.group(1)[0] == fence[0]):
                fence = marker.group(1) if fence is None else None
                continue
            if fence is None:
                yield number, CODE_SPAN.sub("", line.rstrip("\n"))


def anchors(path):
    """The anchors GitHub gives the headings of `path`: lower case, no
    punctuation but '-' and '_', blanks as '-', repeats numbered."""
    seen = {}
    result = set()
    fence = None
    with open(path, encoding="utf-8") as file:
        for line in file:
            marker = re.match(r"(`{3,}|~{3,})", line.lstrip())
            if marker and (fence is None or marker.group(1)[0] == fence[0]):
                fence = marker.group(1) if fence is None else None
                continue
            heading = HEADING.match(line) if fence is None else None
            if not heading:
                continue
            text = re.sub(r"[^\w\- ]", "", heading.group(1).lower()).replace(" ", "-")
            count = seen.get(text, 0)
            seen[text] = count + 1
            result.add(text if count == 0 else f"{text}-{count}")
    return result


def broken_links(root):
    root = os.path.realpath(root)
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith((".", "build")))
        for name in sorted(files):
            if not name.endswith(".md"):
                continue
            path = os.path.join(folder, name)
            for number, line in markdown_lines(path):
                for target in LINK.findall(line):
                    if re.match(r"[a-z][a-z0-9+.-]*:", target, re.I):
                        continue  # a web address, or mail
                    file_part, _, anchor = urllib.parse.unquote(target).partition("#")
                    resolved = os.path.realpath(os.path.join(folder, file_part)) if file_part else path
                    inside = resolved == root or resolved.startswith(root + os.sep)
                    if not inside or not os.path.exists(resolved):
                        yield path, number, target
                    elif anchor and (not resolved.endswith(".md") or anchor not in anchors(resolved)):
                        yield path, number, target


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    broken = list(broken_links(root))
    for path, number, target in broken:
        print(f"{os.path.relpath(path, root)}:{number}: {target}")
    print(f"{len(broken)} broken links" if broken else "every link resolves")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
