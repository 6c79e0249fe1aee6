# capture_document_frames: which frames are kept, how they are named, and that
# the capture changes nothing in the document.
host ../documents/frames_filtered.json

# Left out: a hidden frame, a locked frame, frames on a hidden and on a locked
# layer. Kept: a frame whose own layer is shown although the layer around it
# is hidden and locked, and one whose layer's name cannot be read. Positions
# count every frame. CR and U+0003 become LF in `text`, one for one; text
# beyond ASCII (and beyond U+FFFF) arrives as \u escapes.
> {"id": 1, "method": "capture_document_frames"}
< {"id": 1, "ok": true, "result": {"revision": "Filtered.ai|/work/Filtered.ai", "frames": [{"objectId": "3", "frameName": "Text Frame 3", "layerName": "Shown", "rawText": "line one\rline two\u0003end", "text": "line one\nline two\nend"}, {"objectId": "Ti\u00eau \u0111\u1ec1", "frameName": "Ti\u00eau \u0111\u1ec1", "layerName": "Shown", "rawText": "Ch\u00e0o \ud83d\ude00 b\u1ea1n", "text": "Ch\u00e0o \ud83d\ude00 b\u1ea1n"}, {"objectId": "7", "frameName": "Text Frame 7", "layerName": "Inner", "rawText": "inside a hidden, locked layer", "text": "inside a hidden, locked layer"}, {"objectId": "8", "frameName": "Text Frame 8", "layerName": "", "rawText": "on a layer without a readable name", "text": "on a layer without a readable name"}]}}

# Only read: no redraw, no activation, selection, view, layers and frames as
# the file gave them.
! {"command": "snapshot"}
= {"snapshot": {"redraws": 0, "documents": [{"activations": 0, "view": {"centerPoint": [10, 20]}, "selection": {"frame": 2, "start": 0, "end": 4, "text": "line"}, "layers": [{"visible": true, "locked": false}, {"visible": false, "locked": false}, {"visible": true, "locked": true}, {"visible": false, "locked": true, "layers": [{"visible": true, "locked": false}]}, {"visible": true, "locked": false}], "frames": [{"contents": "hidden frame", "hidden": true, "locked": false}, {"contents": "locked frame", "hidden": false, "locked": true}, {"contents": "line one\rline two\u0003end", "hidden": false, "locked": false}, {"contents": "Ch\u00e0o \ud83d\ude00 b\u1ea1n", "hidden": false, "locked": false}, {"hidden": false, "locked": false}, {"hidden": false, "locked": false}, {"hidden": false, "locked": false}, {"hidden": false, "locked": false}]}]}}

# No frames at all, and frames that are all left out: an empty list with the
# revision.
! {"command": "open", "document": {"name": "Empty.ai", "fullName": "/work/Empty.ai"}}
> {"id": 2, "method": "capture_document_frames"}
< {"id": 2, "ok": true, "result": {"revision": "Empty.ai|/work/Empty.ai", "frames": []}}
! {"command": "open", "document": {"name": "Nothing shown.ai", "layers": [{"name": "Off", "visible": false}, {"name": "Fixed", "locked": true}], "frames": [{"hidden": true}, {"locked": true}, {"layer": "Off"}, {"layer": "Fixed"}]}}
> {"id": 3, "method": "capture_document_frames"}
< {"id": 3, "ok": true, "result": {"revision": "Nothing shown.ai|Nothing shown.ai", "frames": []}}

# A script that fails inside the host is an internal error with its text.
! {"command": "fail_next_script", "error": "Error: The document is busy"}
> {"id": 4, "method": "capture_document_frames"}
< {"id": 4, "ok": false, "error": {"code": "internal_error", "message": "Error: The document is busy"}}
