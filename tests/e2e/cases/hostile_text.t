# Client text never becomes script code: ids, expected texts and replacements
# that try to close the literal and call a function, quotes, backslashes, "*/",
# U+2028, U+2029 and U+0000 arrive in the document exactly as sent. Were any
# of them run, app.redraw() would show in the redraw count.
host ../documents/hostile.json

> {"id": 1, "method": "capture_document_frames"}
< {"id": 1, "ok": true, "result": {"revision": "Hostile \"); app.redraw(); (\".ai|/work/Hostile \"); app.redraw(); (\".ai", "frames": [{"objectId": "\"); app.redraw(); (\"", "frameName": "\"); app.redraw(); (\"", "layerName": "Layer 1", "rawText": "say \"); app.redraw(); (\" here", "text": "say \"); app.redraw(); (\" here"}, {"objectId": "back\\slash \"quoted\" */ end", "frameName": "back\\slash \"quoted\" */ end", "layerName": "Layer 1", "rawText": "a \\ b \" c */ d", "text": "a \\ b \" c */ d"}, {"objectId": "line\u2028sep\u2029para", "frameName": "line\u2028sep\u2029para", "layerName": "Layer 1", "rawText": "separators", "text": "separators"}, {"objectId": "nul\u0000name", "frameName": "nul\u0000name", "layerName": "Layer 1", "rawText": "zero", "text": "zero"}, {"objectId": "5", "frameName": "Text Frame 5", "layerName": "Layer 1", "rawText": "plain text", "text": "plain text"}]}}

# select_range finds frames by such names, and one redraw each is all that runs.
> {"id": 2, "method": "select_range", "objectId": "line\u2028sep\u2029para", "start": 0, "end": 3}
< {"id": 2, "ok": true, "result": {"selected": true}}
> {"id": 3, "method": "select_range", "objectId": "nul\u0000name", "start": 0, "end": 4}
< {"id": 3, "ok": true, "result": {"selected": true}}
> {"id": 4, "method": "select_range", "objectId": "\"); app.redraw(); (\"", "start": 4, "end": 24}
< {"id": 4, "ok": true, "result": {"selected": true}}
> {"id": 5, "method": "select_range", "objectId": "1", "start": "0); app.redraw(); (0", "end": 1}
< {"id": 5, "ok": false, "error": {"code": "internal_error", "message": "start must be a whole number"}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 3, "documents": [{"activations": 3, "selection": {"frame": 0, "start": 4, "end": 24, "text": "\"); app.redraw(); (\""}}]}}
> {"id": 6, "method": "capture_selected_text"}
< {"id": 6, "ok": true, "result": {"document_id": "Hostile \"); app.redraw(); (\".ai", "revision": "Hostile \"); app.redraw(); (\".ai|/work/Hostile \"); app.redraw(); (\".ai", "text": "\"); app.redraw(); (\"", "persistent": false, "object_id": "\"); app.redraw(); (\"", "start": 4, "end": 24}}

# One batch with hostile ids, guards, replacements and member names: all
# applied as text, with the one redraw of the script itself.
> {"id": 7, "method": "replace_ranges", "items": [{"objectId": "\"); app.redraw(); (\"", "start": 4, "end": 24, "expected": "\"); app.redraw(); (\"", "replacement": "'); app.redraw(); (' */ \\\" \u0000 \u2028 \u2029 </script>"}, {"objectId": "back\\slash \"quoted\" */ end", "start": 2, "end": 12, "expected": "\\ b \" c */", "replacement": "\\u0041 \\\\ \"\""}, {"objectId": "line\u2028sep\u2029para", "start": 0, "end": 10, "expected": "separators", "replacement": "\u2028\u2029"}, {"objectId": "nul\u0000name", "start": 0, "end": 4, "expected": "zero", "replacement": "\u0000"}, {"\"); app.redraw(); (\"": "\"); app.redraw(); (\"", "objectId": "5", "start": 0, "end": 5, "expected": "plain", "replacement": "\"); app.redraw(); (\""}]}
< {"id": 7, "ok": true, "result": {"replaced": true, "revision": "Hostile \"); app.redraw(); (\".ai|/work/Hostile \"); app.redraw(); (\".ai"}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 4, "documents": [{"frames": [{"contents": "say '); app.redraw(); (' */ \\\" \u0000 \u2028 \u2029 </script> here"}, {"contents": "a \\u0041 \\\\ \"\" d"}, {"contents": "\u2028\u2029"}, {"contents": "\u0000"}, {"contents": "\"); app.redraw(); (\" text"}]}]}}

# A hostile guard that does not hold: the message carries both texts as the
# script encoded them (U+2028 as it is, U+0000 escaped); nothing ran.
> {"id": 8, "method": "replace_ranges", "items": [{"objectId": "5", "start": 0, "end": 20, "expected": "\"); app.redraw(); (\"\u2028\u0000", "replacement": "x"}]}
< {"id": 8, "ok": false, "error": {"code": "stale_text", "message": "Text mismatch: \"mismatch:\\\"); app.redraw(); (\\\"!==\\\"); app.redraw(); (\\\"\u2028\\u0000\"", "details": null}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 4, "documents": [{"frames": [{}, {}, {}, {}, {"contents": "\"); app.redraw(); (\" text"}]}]}}
