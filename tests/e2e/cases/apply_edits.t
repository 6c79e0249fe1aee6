# apply_edits: every item answered in the order of `items`, each edit
# addressing the text as it stood before the call, a stale or refused one
# stopping no other; one redraw when anything was replaced.
host ../documents/corrections.json

# One of each: a guarded edit made, a guard that finds other text, an id no
# frame has, an id two frames share, positions past the frame's end. Only the
# first is made, and there is one redraw.
> {"id": 1, "method": "apply_edits", "revision": "Corrections.ai|/work/Corrections.ai", "items": [{"objectId": "order", "start": 4, "end": 7, "expected": "cat", "replacement": "dog"}, {"objectId": "overlap", "start": 0, "end": 3, "expected": "xyz", "replacement": "ABC"}, {"objectId": "nowhere", "start": 0, "end": 1, "replacement": "?"}, {"objectId": "twin", "start": 0, "end": 5, "expected": "first", "replacement": "FIRST"}, {"objectId": "3", "start": 8, "end": 11, "replacement": "!"}]}
< {"id": 1, "ok": true, "result": {"revision": "Corrections.ai|/work/Corrections.ai", "replaced": 1, "results": [{"status": "replaced"}, {"status": "stale", "found": "abc"}, {"status": "no_frame"}, {"status": "ambiguous"}, {"status": "refused", "reason": "end 11 lies outside the text (0 to 10)"}]}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 1, "documents": [{"frames": [{"contents": "The dog sat on the mat"}, {"contents": "abcdefghij"}, {"contents": "0123456789"}, {}, {}, {}, {"contents": "first twin"}, {"contents": "second twin"}, {}, {}, {}, {}, {}, {}, {}]}]}}

# Sent in any order, applied from the highest start down; two insertions at
# one point keep their order; the guard takes CR for LF but U+0003 only for
# itself. Nothing made: no redraw.
> {"id": 2, "method": "apply_edits", "items": [{"objectId": "3", "start": 0, "end": 1, "replacement": "AB"}, {"objectId": "3", "start": 5, "end": 5, "replacement": "x"}, {"objectId": "3", "start": 5, "end": 5, "replacement": "y"}, {"objectId": "3", "start": 9, "end": 10, "expected": "9", "replacement": "NINE"}, {"objectId": "breaks", "start": 0, "end": 10, "expected": "line\nbreak", "replacement": "line break"}, {"objectId": "breaks", "start": 11, "end": 19, "expected": "end\nnext", "replacement": "end next"}]}
< {"id": 2, "ok": true, "result": {"revision": "Corrections.ai|/work/Corrections.ai", "replaced": 5, "results": [{"status": "replaced"}, {"status": "replaced"}, {"status": "replaced"}, {"status": "replaced"}, {"status": "replaced"}, {"status": "stale", "found": "end\u0003next"}]}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 2, "documents": [{"frames": [{}, {}, {"contents": "AB1234xy5678NINE"}, {"contents": "line break|end\u0003next"}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}]}}
> {"id": 3, "method": "apply_edits", "items": [{"objectId": "nowhere", "start": 0, "end": 0, "replacement": "?"}]}
< {"id": 3, "ok": true, "result": {"revision": "Corrections.ai|/work/Corrections.ai", "replaced": 0, "results": [{"status": "no_frame"}]}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 2}}

# Overlapping edits cannot both address the text as it stood: the one
# reached second (the lower start) is refused, whatever its guard. An edit
# whose text is already the replacement is made by changing nothing.
> {"id": 4, "method": "apply_edits", "items": [{"objectId": "overlap", "start": 2, "end": 6, "expected": "cdef", "replacement": "X"}, {"objectId": "overlap", "start": 4, "end": 8, "expected": "efgh", "replacement": "YY"}, {"objectId": "guards", "start": 0, "end": 4, "expected": "aaaa", "replacement": "aaaa"}]}
< {"id": 4, "ok": true, "result": {"revision": "Corrections.ai|/work/Corrections.ai", "replaced": 2, "results": [{"status": "refused", "reason": "The edit overlaps another edit of the frame"}, {"status": "replaced"}, {"status": "replaced"}]}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 3, "documents": [{"frames": [{}, {"contents": "abcdYYij"}, {}, {}, {"contents": "aaaa bbbb cccc dddd"}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}]}}

# A stale guard reports the range's text as Illustrator holds it, escapes and
# all; frames named like members every object has are found like any other.
> {"id": 5, "method": "apply_edits", "items": [{"objectId": "batch", "start": 4, "end": 8, "expected": "\"ho\"", "replacement": "ho"}, {"objectId": "constructor", "start": 0, "end": 1, "replacement": "C"}, {"objectId": "__proto__", "start": 0, "end": 1, "expected": "p", "replacement": "P"}]}
< {"id": 5, "ok": true, "result": {"revision": "Corrections.ai|/work/Corrections.ai", "replaced": 2, "results": [{"status": "stale", "found": "\"hi\""}, {"status": "replaced"}, {"status": "replaced"}]}}

# The revision of another document: nothing is applied, and Illustrator runs
# no script.
! {"command": "fail_next_script", "error": "a script ran"}
> {"id": 6, "method": "apply_edits", "revision": "Other.ai|/work/Other.ai", "items": [{"objectId": "order", "start": 0, "end": 3, "replacement": "A"}]}
< {"id": 6, "ok": false, "error": {"code": "document_changed", "message": "The active document is not the one the revision names", "details": null}}
# A malformed request is refused before anything reaches Illustrator: each
# names the item and member at fault.
> {"id": 7, "method": "apply_edits", "params": {"items": []}}
< {"id": 7, "ok": false, "error": {"code": "invalid_request", "message": "Unknown member \"params\": apply_edits takes id, method, items and revision", "details": {"item": null, "member": "params"}}}
> {"id": 8, "method": "apply_edits", "items": [], "objectId": "order"}
< {"id": 8, "ok": false, "error": {"code": "invalid_request", "message": "Unknown member \"objectId\": apply_edits takes id, method, items and revision", "details": {"item": null, "member": "objectId"}}}
> {"id": 9, "method": "apply_edits", "items": {"objectId": "order", "start": 0, "end": 3, "replacement": "A"}}
< {"id": 9, "ok": false, "error": {"code": "invalid_request", "message": "items must be an array of edits", "details": {"item": null, "member": "items"}}}
> {"id": 10, "method": "apply_edits"}
< {"id": 10, "ok": false, "error": {"code": "invalid_request", "message": "apply_edits needs items, an array of edits", "details": {"item": null, "member": "items"}}}
> {"id": 11, "method": "apply_edits", "items": [], "revision": null}
< {"id": 11, "ok": false, "error": {"code": "invalid_request", "message": "revision must be a text", "details": {"item": null, "member": "revision"}}}
> {"id": 12, "method": "apply_edits", "items": [{"objectId": "order", "start": 0, "end": 3, "replacement": "A"}, null]}
< {"id": 12, "ok": false, "error": {"code": "invalid_request", "message": "items[1] must be an object", "details": {"item": 1, "member": null}}}
> {"id": 13, "method": "apply_edits", "items": [{"object_id": "order", "start": 0, "end": 3, "replacement": "A"}]}
< {"id": 13, "ok": false, "error": {"code": "invalid_request", "message": "items[0] has an unknown member \"object_id\"", "details": {"item": 0, "member": "object_id"}}}
> {"id": 14, "method": "apply_edits", "items": [{"objectId": "order", "start": "0", "end": 3, "replacement": "A"}]}
< {"id": 14, "ok": false, "error": {"code": "invalid_request", "message": "items[0].start must be a whole number", "details": {"item": 0, "member": "start"}}}
> {"id": 15, "method": "apply_edits", "items": [{"objectId": "order", "start": 0, "end": 2.5, "replacement": "A"}]}
< {"id": 15, "ok": false, "error": {"code": "invalid_request", "message": "items[0].end must be a whole number", "details": {"item": 0, "member": "end"}}}
> {"id": 16, "method": "apply_edits", "items": [{"objectId": "order", "start": 0, "end": 3, "replacement": "A", "expected": null}]}
< {"id": 16, "ok": false, "error": {"code": "invalid_request", "message": "items[0].expected must be a text", "details": {"item": 0, "member": "expected"}}}
> {"id": 17, "method": "apply_edits", "items": [{"objectId": "order", "start": 0, "end": 3}]}
< {"id": 17, "ok": false, "error": {"code": "invalid_request", "message": "items[0] lacks \"replacement\"", "details": {"item": 0, "member": "replacement"}}}
> {"id": 18, "method": "apply_edits", "items": [{"objectId": "order", "start": 0, "end": 1e300, "replacement": "A"}]}
< {"id": 18, "ok": false, "error": {"code": "invalid_request", "message": "items[0].end must be a whole number", "details": {"item": 0, "member": "end"}}}
# The armed failure is still waiting: no script ran since it was armed.
> {"id": 19, "method": "replace_ranges", "items": []}
< {"id": 19, "ok": false, "error": {"code": "internal_error", "message": "a script ran"}}

# An edit Illustrator refuses (a frame inside a locked group) is answered
# with Illustrator's reason, and the other edits are made; a frame named "2"
# beside an unnamed second frame shares its id.
! {"command": "close"}
! {"command": "open", "document": {"name": "Groups.ai", "groups": [{"id": "g", "locked": true}], "frames": [{"name": "2", "contents": "named two"}, {"contents": "unnamed"}, {"group": "g", "contents": "grouped"}, {"name": "free", "contents": "free text"}]}}
> {"id": 20, "method": "apply_edits", "items": [{"objectId": "3", "start": 0, "end": 7, "expected": "grouped", "replacement": "GROUPED"}, {"objectId": "free", "start": 0, "end": 4, "expected": "free", "replacement": "FREE"}, {"objectId": "2", "start": 0, "end": 1, "replacement": "N"}]}
< {"id": 20, "ok": true, "result": {"revision": "Groups.ai|Groups.ai", "replaced": 1, "results": [{"status": "refused", "reason": "The text frame is inside a hidden or locked group"}, {"status": "replaced"}, {"status": "ambiguous"}]}}
! {"command": "snapshot"}
= {"snapshot": {"documents": [{"frames": [{"contents": "named two"}, {"contents": "unnamed"}, {"contents": "grouped"}, {"contents": "FREE text"}]}]}}

# A story threaded through two frames: edits in both, the first frame's
# growing, each land where the client meant, and the text re-flows (the
# first frame holds as many characters as before); a character beyond U+FFFF
# counts two, and replacing one by another keeps no half of it.
! {"command": "close"}
! {"command": "open", "document": {"name": "Story.ai", "frames": [{"id": "a", "contents": "The first part, "}, {"id": "b", "contents": "the second part \ud83c\udf42."}], "stories": [["a", "b"]]}}
> {"id": 21, "method": "apply_edits", "items": [{"objectId": "1", "start": 4, "end": 9, "expected": "first", "replacement": "opening"}, {"objectId": "2", "start": 11, "end": 15, "expected": "part", "replacement": "half"}, {"objectId": "2", "start": 16, "end": 18, "expected": "\ud83c\udf42", "replacement": "\ud83c\udf41"}]}
< {"id": 21, "ok": true, "result": {"revision": "Story.ai|Story.ai", "replaced": 3, "results": [{"status": "replaced"}, {"status": "replaced"}, {"status": "replaced"}]}}
! {"command": "snapshot"}
= {"snapshot": {"documents": [{"frames": [{"contents": "The opening part"}, {"contents": ", the second half \ud83c\udf41."}]}]}}
