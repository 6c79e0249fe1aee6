#!/usr/bin/env python3
"""Checks the version resources that file_version.exe (file_version.cpp)
reads back from the programs: each must name the product and carry the
release's version, as the file's properties show them on Windows.

Usage: check_version_resources.py VERSION COMMAND...
COMMAND runs file_version.exe with the programs' paths ("wine .../file_version.exe A.exe B.exe").
"""

import ntpath
import subprocess
import sys

DESCRIPTIONS = {
    "illustrator-sidecar.exe":
        "Reads and corrects the text of Illustrator documents for a spell checker",
    "illustrator-standin.exe": "Stand-in Illustrator for testing the sidecar",
    "illustrator-sidecar-check.exe":
        "Checks whether the sidecar works with the Illustrator running beside it",
}


def main():
    version, command = sys.argv[1], sys.argv[2:]
    done = subprocess.run(command, capture_output=True, timeout=120)
    print(done.stdout.decode(errors="replace"), end="")
    files = {}
    for line in done.stdout.decode(errors="replace").splitlines():
        if line.startswith("== "):
            fields = files.setdefault(ntpath.basename(line[3:].replace("/", "\\")), {})
        elif ": " in line:
            key, _, value = line.partition(": ")
            fields[key] = value
    failures = 0
    for name, description in DESCRIPTIONS.items():
        expected = {"FixedFileVersion": version + ".0", "ProductName": "illustrator-sidecar",
                    "ProductVersion": version, "FileDescription": description,
                    "FileVersion": version, "OriginalFilename": name}
        if files.get(name) != expected:
            print(f"FAIL {name}: {files.get(name)}, expected {expected}")
            failures += 1
    if done.returncode != 0:
        print(f"FAIL the reader ended with status {done.returncode}")
        failures += 1
    print("version resources: " + ("failed" if failures else "passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
