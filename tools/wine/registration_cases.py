#!/usr/bin/env python3
"""The stand-in's COM registration: /RegServer writes the per-user keys, read
back with reg.exe, /UnregServer removes exactly those, and /RegServer writes
nothing where another server holds the ProgID for the user or the machine.
Run in a Wine prefix (or on a Windows machine) where the stand-in is not
registered yet; leaves it so.

Usage: registration_cases.py --sidecar "wine .../illustrator-sidecar.exe"
                             --standin "wine .../illustrator-standin.exe"
Prints one PASS or FAIL line per case and a closing "N passed, N failed".
"""

import os
import re
import shlex
import subprocess
import sys
import tempfile

from windows_cases import TIMEOUT, Failure, main

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../..")
with open(os.path.join(ROOT, "standin/windows/class_id.h"), encoding="utf-8") as header:
    CLASS_ID = re.search(r"\{[0-9A-F-]{36}\}", header.read()).group()
OTHER_CLASS_ID = "{0B4E5D1A-6C2F-4A7B-9E3D-8F1C2B3A4D5E}"
PROG_ID_KEY = r"Software\Classes\Illustrator.Application"
CLASS_KEY = rf"Software\Classes\CLSID\{CLASS_ID}"
ROOT_NAMES = {"HKCU": "HKEY_CURRENT_USER", "HKLM": "HKEY_LOCAL_MACHINE"}
VALUE = re.compile(r"^    (?P<name>.+?)    (?P<type>REG_\w+)(?:    (?P<data>.*))?$")


def launcher(run):
    """What the stand-in's command runs it with: ["wine"] under Wine."""
    return shlex.split(run.args.standin)[:-1]


def run_tool(command):
    """Runs `command` to its end; returns its status, standard output and
    standard error. Into files, not pipes: services a Wine program starts
    inherit its output and hold a pipe open long after it has ended
    (wine_prefix.sh starts them first, but a prefix made otherwise may not)."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        status = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                timeout=TIMEOUT).returncode
        out.seek(0)
        err.seek(0)
        return status, out.read().decode(errors="replace"), err.read().decode(errors="replace")


def expect_standin(run, status, *arguments):
    """Runs the stand-in with `arguments`; it must end with `status`.
    Returns what it wrote to standard output and standard error."""
    actual, out, err = run_tool(shlex.split(run.args.standin) + list(arguments))
    if actual != status:
        raise Failure(f"illustrator-standin {' '.join(arguments)} ended with {actual}, not "
                      f"{status}; it wrote {out!r} and {err!r}")
    return out, err


def reg(run, *arguments):
    status, out, err = run_tool(launcher(run) + ["reg", *arguments])
    if status != 0:
        raise Failure(f"reg {' '.join(arguments)} failed: {err.strip()}")


def listed(run, root, key):
    """Every value below `root`\\`key`, as reg query lists it: {key: {name:
    data}} for each key that holds values; None when there is no such key."""
    status, out, _ = run_tool(launcher(run) + ["reg", "query", rf"{root}\{key}", "/s"])
    if status != 0:
        return None
    values, current = {}, None
    for line in out.splitlines():
        if line.startswith(ROOT_NAMES[root]):
            current = line.strip()
        elif match := VALUE.match(line):
            values.setdefault(current, {})[match["name"]] = match["data"]
    return values


def expect_listed(run, root, key, expected):
    actual = listed(run, root, key)
    if actual != expected:
        raise Failure(f"{root}\\{key} holds {actual}, not {expected}")


def expect_unregistered(run):
    expect_listed(run, "HKCU", PROG_ID_KEY, None)
    expect_listed(run, "HKCU", CLASS_KEY, None)


def server_path(run):
    """The stand-in's path as Windows names it."""
    program = shlex.split(run.args.standin)[-1]
    if not launcher(run):
        return os.path.abspath(program)
    status, out, err = run_tool(launcher(run) + ["winepath", "-w", program])
    if status != 0:
        raise Failure(f"winepath failed: {err.strip()}")
    return out.strip()


def user_key(key):
    return rf"HKEY_CURRENT_USER\{key}"


# --- the cases ---------------------------------------------------------------

def case_register_list_unregister(run):
    """/RegServer writes the ProgID, its class and the stand-in's quoted path
    for this user, and the same again when repeated; a switch goes alone;
    /UnregServer removes every key, and says so when there is none. Switches
    are taken with / or -, in any case."""
    expect_unregistered(run)
    server = f'"{server_path(run)}"'
    prog_id = {user_key(PROG_ID_KEY + r"\CLSID"): {"(Default)": CLASS_ID}}
    server_class = {
        user_key(CLASS_KEY): {"(Default)": "Stand-in Illustrator for testing the sidecar"},
        user_key(CLASS_KEY + r"\LocalServer32"): {"(Default)": server},
        user_key(CLASS_KEY + r"\ProgID"): {"(Default)": "Illustrator.Application"},
    }
    for switch in ("/RegServer", "-regserver"):
        out, _ = expect_standin(run, 0, switch)
        if server not in out:
            raise Failure(f"{switch} did not name the server it registered: {out!r}")
        expect_listed(run, "HKCU", PROG_ID_KEY, prog_id)
        expect_listed(run, "HKCU", CLASS_KEY, server_class)
    _, err = expect_standin(run, 1, "/UnregServer", "document.json")
    if "takes no other arguments" not in err:
        raise Failure(f"a switch with a document was not refused: {err!r}")
    expect_listed(run, "HKCU", CLASS_KEY, server_class)
    for switch, said in (("/UnregServer", "removed the registration"),
                         ("-UNREGSERVER", "no registration")):
        out, _ = expect_standin(run, 0, switch)
        if said not in out:
            raise Failure(f"{switch} said {out!r}, not {said!r}")
        expect_unregistered(run)


# Another server's registration of the ProgID: per user; per machine, as
# Illustrator's installer writes it; a ProgID that names its class only
# through its current version.
OTHER_SERVERS = [
    ("HKCU", "CLSID", OTHER_CLASS_ID),
    ("HKLM", "CLSID", OTHER_CLASS_ID),
    ("HKLM", "CurVer", "Illustrator.Application.27"),
]


def case_refused_over_another_server(run):
    """Where another server holds the ProgID, /RegServer says so, writes
    nothing and exits with 1; /UnregServer leaves the other's keys alone."""
    expect_unregistered(run)
    for root, subkey, data in OTHER_SERVERS:
        key = rf"{PROG_ID_KEY}\{subkey}"
        theirs = {rf"{ROOT_NAMES[root]}\{key}": {"(Default)": data}}
        reg(run, "add", rf"{root}\{key}", "/ve", "/d", data, "/f")
        try:
            out, err = expect_standin(run, 1, "/RegServer")
            if out or f"registered to another server ({root}\\{PROG_ID_KEY}" not in err:
                raise Failure(f"{root} {subkey}: the refusal said {out!r} and {err!r}")
            expect_listed(run, "HKCU", PROG_ID_KEY, theirs if root == "HKCU" else None)
            expect_listed(run, "HKCU", CLASS_KEY, None)
            expect_standin(run, 0, "/UnregServer")
            expect_listed(run, root, PROG_ID_KEY, theirs)
        finally:
            reg(run, "delete", rf"{root}\{PROG_ID_KEY}", "/f")
    expect_unregistered(run)


CASES = [case_register_list_unregister, case_refused_over_another_server]

if __name__ == "__main__":
    sys.exit(main(CASES, __doc__))
