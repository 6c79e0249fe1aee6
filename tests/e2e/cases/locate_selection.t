# locate_selection: the selection in the frame that holds its start, with
# positions in that frame's own text, ready to be sent back.
host ../documents/threaded_story.json

# "second" in the story's second frame, the document's sixth: where
# capture_selected_text names the story's first frame and counts from the
# story's start, locate_selection names the frame that holds it. The
# capture changes nothing.
> {"id": 1, "method": "locate_selection"}
< {"id": 1, "ok": true, "result": {"document_id": "Threaded.ai", "revision": "Threaded.ai|/work/Threaded.ai", "objectId": "6", "start": 4, "end": 10, "text": "second", "rawText": "second", "persistent": true, "spans_frames": false}}
> {"id": 2, "method": "capture_selected_text"}
< {"id": 2, "ok": true, "result": {"document_id": "Threaded.ai", "revision": "Threaded.ai|/work/Threaded.ai", "text": "second", "persistent": true, "object_id": "5", "start": 20, "end": 26}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 0, "documents": [{"activations": 0, "view": {"centerPoint": [5, 6]}, "selection": {"frame": 5, "start": 4, "end": 10, "text": "second"}}]}}
# Sent back as they came, the positions select the same text.
> {"id": 3, "method": "select_range", "objectId": "6", "start": 4, "end": 10}
< {"id": 3, "ok": true, "result": {"selected": true}}
> {"id": 4, "method": "locate_selection"}
< {"id": 4, "ok": true, "result": {"document_id": "Threaded.ai", "revision": "Threaded.ai|/work/Threaded.ai", "objectId": "6", "start": 4, "end": 10, "text": "second", "rawText": "second", "persistent": true, "spans_frames": false}}

# A selection that runs on into the next frame; one that begins where the
# first frame's text ends begins in the second.
! {"command": "open", "document": {"name": "Spans.ai", "frames": [{"id": "a", "name": "Head", "contents": "The first part, "}, {"id": "b", "contents": "the second part."}], "stories": [["a", "b"]], "selection": {"frame": "a", "start": 10, "end": 20}}}
> {"id": 5, "method": "locate_selection"}
< {"id": 5, "ok": true, "result": {"document_id": "Spans.ai", "revision": "Spans.ai|Spans.ai", "objectId": "Head", "start": 10, "end": 20, "text": "part, the ", "rawText": "part, the ", "persistent": false, "spans_frames": true}}
! {"command": "open", "document": {"name": "Edge.ai", "frames": [{"id": "a", "name": "Head", "contents": "The first part, "}, {"id": "b", "contents": "the second part."}], "stories": [["a", "b"]], "selection": {"frame": "a", "start": 16, "end": 19}}}
> {"id": 6, "method": "locate_selection"}
< {"id": 6, "ok": true, "result": {"document_id": "Edge.ai", "revision": "Edge.ai|Edge.ai", "objectId": "2", "start": 0, "end": 3, "text": "the", "rawText": "the", "persistent": false, "spans_frames": false}}

# A story whose first frame is not the document's first, nor listed among
# its frames: the holder's own id still comes back. A CR is LF in `text`,
# as Illustrator holds it in `rawText`; a character beyond U+FFFF counts two
# in `end`. An unsaved document is not persistent.
! {"command": "open", "document": {"name": "Unlisted.ai", "path": "", "frames": [{"contents": "first"}, {"id": "a", "contents": "hidden start ", "listed": false}, {"id": "b", "contents": "go \ud83d\ude00\rx!"}], "stories": [["a", "b"]], "selection": {"frame": "b", "start": 3, "end": 7}}}
> {"id": 7, "method": "locate_selection"}
< {"id": 7, "ok": true, "result": {"document_id": "Unlisted.ai", "revision": "Unlisted.ai|Unlisted.ai", "objectId": "2", "start": 3, "end": 7, "text": "\ud83d\ude00\nx", "rawText": "\ud83d\ude00\rx", "persistent": false, "spans_frames": false}}
! {"command": "open", "document": {"name": "Unlisted start.ai", "frames": [{"id": "a", "contents": "hidden start ", "listed": false}, {"id": "b", "contents": "and the rest"}], "stories": [["a", "b"]], "selection": {"frame": "a", "start": 0, "end": 6}}}
> {"id": 8, "method": "locate_selection"}
< {"id": 8, "ok": true, "result": {"document_id": "Unlisted start.ai", "revision": "Unlisted start.ai|Unlisted start.ai", "objectId": "", "start": 0, "end": 6, "text": "hidden", "rawText": "hidden", "persistent": false, "spans_frames": false}}

# Nothing selected, or no text: no_selection, as for capture_selected_text.
! {"command": "open", "document": {"name": "Shape.ai", "frames": [{"contents": "x"}], "selection": {"typename": "PathItem"}}}
> {"id": 9, "method": "locate_selection"}
< {"id": 9, "ok": false, "error": {"code": "no_selection", "message": "Kh\u00f4ng t\u00ecm th\u1ea5y v\u0103n b\u1ea3n n\u00e0o \u0111\u01b0\u1ee3c b\u00f4i \u0111en!", "details": null}}
! {"command": "open", "document": {"name": "Nothing.ai", "frames": [{"contents": "x"}]}}
> {"id": 10, "method": "locate_selection"}
< {"id": 10, "ok": false, "error": {"code": "no_selection", "message": "Kh\u00f4ng t\u00ecm th\u1ea5y v\u0103n b\u1ea3n n\u00e0o \u0111\u01b0\u1ee3c b\u00f4i \u0111en!", "details": null}}

# Illustrator crashes: gone, and locate_selection answers as the capture does.
kill-host
> {"id": 11, "method": "locate_selection"}
< {"id": 11, "ok": false, "error": {"code": "no_active_document", "message": "No active document", "details": null}}
> {"id": 12, "method": "capture_selected_text"}
< {"id": 12, "ok": false, "error": {"code": "no_active_document", "message": "No active document", "details": null}}
> {"id": 13, "method": "sidecar_info"}
< {"id": 13, "ok": true, "result": {"name": "illustrator-sidecar", "version": "1.1.0", "protocol": 2, "methods": ["capabilities", "document_identity", "capture_selection", "capture_selected_text", "capture_document_frames", "select_range", "read_range", "replace_range", "replace_ranges", "sidecar_info", "apply_edits", "locate_selection"], "illustrator": "gone", "illustrator_version": null}}
