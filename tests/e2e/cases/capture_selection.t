# capture_selected_text: the story's first frame names the selection, the
# position counts from the story's start, and the capture changes nothing.
host ../documents/threaded_story.json

# "second" is selected in the story's second frame; the story starts in the
# unnamed fifth frame ("The first part, " is 16 characters long), and hidden
# and locked frames count among the positions.
> {"id": 1, "method": "capture_selected_text"}
< {"id": 1, "ok": true, "result": {"document_id": "Threaded.ai", "revision": "Threaded.ai|/work/Threaded.ai", "text": "second", "persistent": true, "object_id": "5", "start": 20, "end": 26}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 0, "scriptMode": 1, "documents": [{"activations": 0, "view": {"centerPoint": [5, 6]}, "selection": {"frame": 5, "start": 4, "end": 10, "text": "second"}, "frames": [{"contents": "A caption", "hidden": false, "locked": false}, {"contents": "hidden", "hidden": true, "locked": false}, {"contents": "locked", "hidden": false, "locked": true}, {"contents": "plain", "hidden": false, "locked": false}, {"contents": "The first part, ", "hidden": false, "locked": false}, {"contents": "the second part.", "hidden": false, "locked": false}]}]}}

# Two letters, a CR and a letter: LF in `text`, `end` = `start` + 4. A named
# frame gives its name. A `path` that is the empty text: not persistent.
! {"command": "open", "document": {"name": "Unsaved.ai", "path": "", "frames": [{"id": "f", "name": "Note", "contents": "xab\rcd"}], "selection": {"frame": "f", "start": 1, "end": 5}}}
> {"id": 2, "method": "capture_selected_text"}
< {"id": 2, "ok": true, "result": {"document_id": "Unsaved.ai", "revision": "Unsaved.ai|Unsaved.ai", "text": "ab\nc", "persistent": false, "object_id": "Note", "start": 1, "end": 5}}

# A character beyond U+FFFF and a letter: two characters, so `end` = `start`
# + 2, whatever the host counts. A `path` that is null: persistent.
! {"command": "open", "document": {"name": "Null path.ai", "path": null, "frames": [{"id": "f", "contents": "go \ud83d\ude00x!"}], "selection": {"frame": "f", "start": 3, "end": 6}}}
> {"id": 3, "method": "capture_selected_text"}
< {"id": 3, "ok": true, "result": {"document_id": "Null path.ai", "revision": "Null path.ai|Null path.ai", "text": "\ud83d\ude00x", "persistent": true, "object_id": "1", "start": 3, "end": 5}}

# An empty text selection is no failure. No `path` at all: not persistent.
! {"command": "open", "document": {"name": "New.ai", "frames": [{"id": "f", "contents": "abc"}], "selection": {"frame": "f", "start": 2, "end": 2}}}
> {"id": 4, "method": "capture_selected_text"}
< {"id": 4, "ok": true, "result": {"document_id": "New.ai", "revision": "New.ai|New.ai", "text": "", "persistent": false, "object_id": "1", "start": 2, "end": 2}}

# A story whose first frame is not among the document's text frames: its name
# when it has one, else the empty text.
! {"command": "open", "document": {"name": "Unlisted.ai", "path": "/work", "frames": [{"id": "a", "contents": "hidden start ", "listed": false}, {"id": "b", "contents": "rest"}], "stories": [["a", "b"]], "selection": {"frame": "b", "start": 0, "end": 4}}}
> {"id": 5, "method": "capture_selected_text"}
< {"id": 5, "ok": true, "result": {"document_id": "Unlisted.ai", "revision": "Unlisted.ai|Unlisted.ai", "text": "rest", "persistent": true, "object_id": "", "start": 13, "end": 17}}
! {"command": "open", "document": {"name": "Unlisted lead.ai", "path": "/work", "frames": [{"id": "a", "name": "Lead", "contents": "start ", "listed": false}, {"id": "b", "contents": "rest"}], "stories": [["a", "b"]], "selection": {"frame": "b", "start": 1, "end": 3}}}
> {"id": 6, "method": "capture_selected_text"}
< {"id": 6, "ok": true, "result": {"document_id": "Unlisted lead.ai", "revision": "Unlisted lead.ai|Unlisted lead.ai", "text": "es", "persistent": true, "object_id": "Lead", "start": 7, "end": 9}}

# Nothing selected, an object selected, and a typename that differs from
# "TextRange" only in letter case: no selection.
! {"command": "open", "document": {"name": "Nothing.ai"}}
> {"id": 7, "method": "capture_selected_text"}
< {"id": 7, "ok": false, "error": {"code": "no_selection", "message": "Kh\u00f4ng t\u00ecm th\u1ea5y v\u0103n b\u1ea3n n\u00e0o \u0111\u01b0\u1ee3c b\u00f4i \u0111en!", "details": null}}
! {"command": "open", "document": {"name": "Shape.ai", "selection": {"typename": "PathItem"}}}
> {"id": 8, "method": "capture_selected_text"}
< {"id": 8, "ok": false, "error": {"code": "no_selection", "message": "Kh\u00f4ng t\u00ecm th\u1ea5y v\u0103n b\u1ea3n n\u00e0o \u0111\u01b0\u1ee3c b\u00f4i \u0111en!", "details": null}}
! {"command": "open", "document": {"name": "Case.ai", "selection": {"typename": "textRange"}}}
> {"id": 9, "method": "capture_selected_text"}
< {"id": 9, "ok": false, "error": {"code": "no_selection", "message": "Kh\u00f4ng t\u00ecm th\u1ea5y v\u0103n b\u1ea3n n\u00e0o \u0111\u01b0\u1ee3c b\u00f4i \u0111en!", "details": null}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 0, "documents": [{"selection": {"typename": "textRange"}, "activations": 0}, {"selection": {"typename": "PathItem"}}, {"selection": null}, {"selection": {"text": "es"}}, {"selection": {"text": "rest"}}, {"selection": {"text": ""}}, {"selection": {"text": "\ud83d\ude00x"}}, {"selection": {"text": "ab\rc"}}, {"selection": {"text": "second"}, "activations": 0}]}}
