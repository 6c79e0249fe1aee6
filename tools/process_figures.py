"""Figures of a running process and sizes written as on a command line,
shared by the memory benchmarks."""


def parse_size(text):
    """A size such as 400M or 1G, in bytes."""
    units = {"K": 1 << 10, "M": 1 << 20, "G": 1 << 30}
    return int(text[:-1]) * units[text[-1]] if text[-1] in units else int(text)


def proc_status(pid, field):
    """A /proc/<pid>/status figure in bytes."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024
    raise KeyError(field)
