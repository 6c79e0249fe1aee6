"""The stand-in host's wire (docs/standin.md, "Messages") in Python, for the
tests, benchmarks and tools that play a client or a host on it.

    client = Client(socket_path)
    document = client.get(0, "ActiveDocument")      # {"object": 1}
    name = client.get(document["object"], "Name")   # a str
    result = client.call(0, "DoJavaScript", ["1 + 1"])
"""

import json
import socket


def read_message(stream):
    """The next message from a binary stream, as (header, blocks): the header
    parsed, the blocks as bytes in the order the header names them. None at
    the end of the stream."""
    line = stream.readline()
    if not line:
        return None
    header = json.loads(line)
    sizes = []

    def find_blocks(value):
        if isinstance(value, dict) and list(value) == ["bytes"]:
            sizes.append(value["bytes"])
        elif isinstance(value, dict):
            for item in value.values():
                find_blocks(item)
        elif isinstance(value, list):
            for item in value:
                find_blocks(item)

    find_blocks(header)
    blocks = []
    for size in sizes:
        blocks.append(stream.read(size))
        if stream.read(1) != b"\n":
            raise ValueError("a block is not followed by its line end")
    return header, blocks


def message(fields, texts=()):
    """The bytes of a message: `fields` as the header line, with each text of
    `texts` (bytes) after it; the header names them with {"bytes": n}."""
    return (json.dumps(fields, ensure_ascii=False).encode() + b"\n" +
            b"".join(text + b"\n" for text in texts))


def block(text):
    """A text as the header names it, and its bytes: ({"bytes": n}, bytes)."""
    data = text.encode("utf-8", "surrogatepass") if isinstance(text, str) else text
    return {"bytes": len(data)}, data


class HostError(Exception):
    """The host's {"error": text}, {"rejected": text} or
    {"argument_count_refused": text}."""


class Client:
    """A connection to a stand-in host's socket, one call at a time."""

    def __init__(self, path, timeout=None):
        self.connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.connection.settimeout(timeout)
        self.connection.connect(path)
        self.replies = self.connection.makefile("rb")
        self.seq = 0

    def get(self, object_id, name):
        return self._exchange({"get": [object_id, name]}, ())

    def call(self, object_id, name, arguments):
        """Calls a method; text arguments travel as blocks."""
        sent, texts = [], []
        for argument in arguments:
            if isinstance(argument, (str, bytes)):
                size, data = block(argument)
                sent.append(size)
                texts.append(data)
            else:
                sent.append(argument)
        return self._exchange({"call": [object_id, name, sent]}, texts)

    def _exchange(self, request, texts):
        self.seq += 1
        self.connection.sendall(message({"seq": self.seq, **request}, texts))
        header, blocks = read_message(self.replies)
        if header.get("seq") != self.seq:
            raise ValueError(f"a reply to another call: {header}")
        kind, value = next((k, v) for k, v in header.items() if k != "seq")
        if isinstance(value, dict) and list(value) == ["bytes"]:
            value = blocks[0].decode("utf-8", "surrogatepass")
        if kind != "value":
            raise HostError(value)
        return value

    def close(self):
        self.replies.close()
        self.connection.close()
