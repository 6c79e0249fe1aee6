# replace_ranges: grouping by frame, order of application, the guard, and what
# stays when a batch stops.
host ../documents/corrections.json

# Sent lowest first, applied highest first, so each edit replaces what its
# positions named before the call. The number 3 and the text "3" name the
# same (unnamed third) frame and form one group.
> {"id": 1, "method": "replace_ranges", "items": [{"objectId": "order", "start": 4, "end": 7, "replacement": "dog!!"}, {"objectId": 3, "start": 0, "end": 1, "replacement": "AB"}, {"objectId": "order", "start": 19, "end": 22, "replacement": "rug"}, {"objectId": "3", "start": 5, "end": 6, "replacement": "XY"}]}
< {"id": 1, "ok": true, "result": {"replaced": true, "revision": "Corrections.ai|/work/Corrections.ai"}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 1, "documents": [{"frames": [{"contents": "The dog!! sat on the rug"}, {"contents": "abcdefghij"}, {"contents": "AB1234XY6789"}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}]}}

# Overlapping edits: 4 to 8 first; the guard of 2 to 6 then sees the text the
# first one left ("cdYY").
> {"id": 2, "method": "replace_ranges", "items": [{"objectId": "overlap", "start": 2, "end": 6, "expected": "cdYY", "replacement": "X"}, {"objectId": "overlap", "start": 4, "end": 8, "expected": "efgh", "replacement": "YY"}]}
< {"id": 2, "ok": true, "result": {"replaced": true, "revision": "Corrections.ai|/work/Corrections.ai"}}

# The guard takes CR for LF, but not U+0003: a stale text, its message the
# script's reply with the escapes it wrote.
> {"id": 3, "method": "replace_ranges", "items": [{"objectId": "breaks", "start": 0, "end": 10, "expected": "line\nbreak", "replacement": "line break"}]}
< {"id": 3, "ok": true, "result": {"replaced": true, "revision": "Corrections.ai|/work/Corrections.ai"}}
> {"id": 4, "method": "replace_ranges", "items": [{"objectId": "breaks", "start": 11, "end": 19, "expected": "end\nnext", "replacement": "end next"}]}
< {"id": 4, "ok": false, "error": {"code": "stale_text", "message": "Text mismatch: \"mismatch:end\\u0003next!==end\\nnext\"", "details": null}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 3, "documents": [{"frames": [{}, {"contents": "abXij"}, {}, {"contents": "line break|end\u0003next"}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}]}}

# Expected "", false and 0 are no guard; 7 fails the script when its edit is
# reached (it comes last, at the lowest start); the edits before it stay and
# there is no redraw.
> {"id": 5, "method": "replace_ranges", "items": [{"objectId": "guards", "start": 0, "end": 4, "expected": 7, "replacement": "A"}, {"objectId": "guards", "start": 5, "end": 9, "expected": 0, "replacement": "B"}, {"objectId": "guards", "start": 10, "end": 14, "expected": false, "replacement": "C"}, {"objectId": "guards", "start": 15, "end": 19, "expected": "", "replacement": "D"}]}
< {"id": 5, "ok": false, "error": {"code": "internal_error", "message": "Error: An expected text is not a text (line ?)"}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 3, "documents": [{"frames": [{}, {}, {}, {}, {"contents": "aaaa B C D"}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}]}}

# A mismatch in the middle of a batch: the group before it (only the first of
# two frames named "twin") and the frame's first edit in processing order stay
# applied, its last is not made, an unknown id is skipped, and there is no
# redraw. The message shows the quotes of the range escaped.
> {"id": 6, "method": "replace_ranges", "items": [{"objectId": "twin", "start": 0, "end": 5, "expected": "first", "replacement": "FIRST"}, {"objectId": "nowhere", "start": 0, "end": 1, "replacement": "?"}, {"objectId": "batch", "start": 0, "end": 3, "expected": "say", "replacement": "SAY"}, {"objectId": "batch", "start": 9, "end": 12, "expected": "now", "replacement": "NOW"}, {"objectId": "batch", "start": 4, "end": 8, "expected": "\"ho\"", "replacement": "ho"}]}
< {"id": 6, "ok": false, "error": {"code": "stale_text", "message": "Text mismatch: \"mismatch:\\\"hi\\\"!==\\\"ho\\\"\"", "details": null}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 3, "documents": [{"frames": [{}, {}, {}, {}, {}, {"contents": "say \"hi\" NOW"}, {"contents": "FIRST twin"}, {"contents": "second twin"}, {}, {}, {}, {}, {}, {}, {}]}]}}

# Nothing to do is no failure: unknown ids alone, `items` a number, an object
# without `length`, or absent. The script still redraws each time.
> {"id": 7, "method": "replace_ranges", "items": [{"objectId": "nowhere", "start": 0, "end": 1, "replacement": "?"}]}
< {"id": 7, "ok": true, "result": {"replaced": false, "revision": "Corrections.ai|/work/Corrections.ai"}}
> {"id": 8, "method": "replace_ranges", "items": 5}
< {"id": 8, "ok": true, "result": {"replaced": false, "revision": "Corrections.ai|/work/Corrections.ai"}}
> {"id": 9, "method": "replace_ranges", "items": {"objectId": "order", "start": 0, "end": 3, "replacement": "A"}}
< {"id": 9, "ok": true, "result": {"replaced": false, "revision": "Corrections.ai|/work/Corrections.ai"}}
> {"id": 10, "method": "replace_ranges"}
< {"id": 10, "ok": true, "result": {"replaced": false, "revision": "Corrections.ai|/work/Corrections.ai"}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 7, "documents": [{"frames": [{"contents": "The dog!! sat on the rug"}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}]}}

# A null element fails while the edits are grouped, before any is made; so
# does `items` null. An object with `length` is walked like an array.
> {"id": 11, "method": "replace_ranges", "items": [{"objectId": "order", "start": 0, "end": 3, "replacement": "A"}, null]}
< {"id": 11, "ok": false, "error": {"code": "internal_error", "message": "TypeError: cannot read property 'objectId' of null (line ?)"}}
> {"id": 12, "method": "replace_ranges", "items": null}
< {"id": 12, "ok": false, "error": {"code": "internal_error", "message": "TypeError: cannot read property 'length' of null (line ?)"}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 7, "documents": [{"frames": [{"contents": "The dog!! sat on the rug"}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}]}}
> {"id": 13, "method": "replace_ranges", "items": {"length": 1, "0": {"objectId": "order", "start": 0, "end": 3, "replacement": "A"}}}
< {"id": 13, "ok": true, "result": {"replaced": true, "revision": "Corrections.ai|/work/Corrections.ai"}}

# Frames named like the members every script object has, and the ids that a
# null and an absent objectId take ("null", "undefined"), are grouped and
# applied like any other.
> {"id": 14, "method": "replace_ranges", "items": [{"objectId": "constructor", "start": 1, "end": 1, "replacement": "2"}, {"objectId": "toString", "start": 0, "end": 1, "replacement": "T"}, {"objectId": "__proto__", "start": 0, "end": 1, "replacement": "P"}, {"objectId": "hasOwnProperty", "start": 0, "end": 1, "replacement": "H"}, {"objectId": "valueOf", "start": 0, "end": 1, "replacement": "V"}, {"objectId": null, "start": 0, "end": 1, "replacement": "N"}, {"start": 0, "end": 1, "replacement": "U"}, {"objectId": "constructor", "start": 0, "end": 1, "replacement": "C1"}]}
< {"id": 14, "ok": true, "result": {"replaced": true, "revision": "Corrections.ai|/work/Corrections.ai"}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 9, "documents": [{"activations": 0, "selection": null, "view": {"centerPoint": [0, 0]}, "frames": [{"contents": "A dog!! sat on the rug"}, {"contents": "abXij"}, {"contents": "AB1234XY6789"}, {"contents": "line break|end\u0003next"}, {"contents": "aaaa B C D"}, {"contents": "say \"hi\" NOW"}, {"contents": "FIRST twin"}, {"contents": "second twin"}, {"contents": "C12"}, {"contents": "T"}, {"contents": "P"}, {"contents": "H"}, {"contents": "V"}, {"contents": "N"}, {"contents": "U"}]}]}}

# NaN is a number, not "no guard": the edit fails and nothing is replaced.
> {"id": 15, "method": "replace_ranges", "items": [{"objectId": "order", "start": 0, "end": 1, "expected": NaN, "replacement": "B"}]}
< {"id": 15, "ok": false, "error": {"code": "internal_error", "message": "Error: An expected text is not a text (line ?)"}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 9, "documents": [{"frames": [{"contents": "A dog!! sat on the rug"}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}]}}
