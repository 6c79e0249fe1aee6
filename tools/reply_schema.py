"""Holds replies to docs/protocol.schema.json: each reply against the
definition its request calls for (`<method>.reply`, or `loop.reply` for a
reply without id and for a request whose method the sidecar does not know).

    schema = ReplySchema()
    problem = schema.problem(request_line, reply_line)  # None when it holds

Needs python3-jsonschema (Draft 2020-12).
"""

import json
import os

import jsonschema

SCHEMA = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "docs",
                      "protocol.schema.json")


class ReplySchema:
    def __init__(self, path=SCHEMA):
        with open(path, encoding="utf-8") as file:
            self.schema = json.load(file)
        jsonschema.Draft202012Validator.check_schema(self.schema)
        self.definitions = self.schema["$defs"]
        self.validators = {}

    def definition_for(self, request_line, reply):
        """The name of the definition `reply` must meet."""
        if not isinstance(reply, dict) or "id" not in reply:
            return "loop.reply"
        try:
            request = json.loads(request_line)
        except ValueError:
            return "loop.reply"
        method = request.get("method") if isinstance(request, dict) else None
        name = f"{method}.reply" if isinstance(method, str) else None
        return name if name in self.definitions else "loop.reply"

    def validator(self, name):
        if name not in self.validators:
            self.validators[name] = jsonschema.Draft202012Validator(
                {"$ref": f"#/$defs/{name}", "$defs": self.definitions})
        return self.validators[name]

    def problem(self, request_line, reply_line):
        """What is wrong with the reply to `request_line`, or None."""
        try:
            reply = json.loads(reply_line)
        except ValueError as error:
            return f"the reply is not JSON: {error}"
        name = self.definition_for(request_line, reply)
        errors = sorted(self.validator(name).iter_errors(reply), key=lambda e: list(e.path))
        if not errors:
            return None
        best = jsonschema.exceptions.best_match(errors)
        where = "/".join(str(part) for part in best.absolute_path) or "the reply"
        return f"{name}: at {where}: {best.message}"
