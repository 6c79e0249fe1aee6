# select_range: finding the frame, converting the positions, revealing frame
# and layers, selecting and centring.
host ../documents/focus.json

# The number 3 matches no frame: ids are texts. No objectId matches none
# either. Either way only the activation happens.
> {"id": 1, "method": "select_range", "objectId": 3, "start": 0, "end": 1}
< {"id": 1, "ok": false, "error": {"code": "selection_failed", "message": "Could not select the requested Illustrator text range", "details": null}}
> {"id": 2, "method": "select_range", "start": 0, "end": 1}
< {"id": 2, "ok": false, "error": {"code": "selection_failed", "message": "Could not select the requested Illustrator text range", "details": null}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 0, "accesses": {"total": 24}, "documents": [{"activations": 2, "view": {"centerPoint": [1, 2]}, "selection": {"frame": 0, "start": 0, "end": 3, "text": "Xin"}, "layers": [{"visible": true, "locked": false}, {"visible": false, "locked": true, "layers": [{"visible": false, "locked": true}]}], "frames": [{"hidden": false, "locked": false}, {"hidden": false, "locked": false}, {"hidden": true, "locked": true}, {"hidden": false, "locked": false}]}]}}

# Positions that do not convert fail before the host is touched: no
# activation, no access.
> {"id": 3, "method": "select_range", "objectId": "3", "start": null, "end": 1}
< {"id": 3, "ok": false, "error": {"code": "internal_error", "message": "start must be a whole number"}}
> {"id": 4, "method": "select_range", "objectId": "3", "start": 0}
< {"id": 4, "ok": false, "error": {"code": "internal_error", "message": "end must be a whole number"}}
> {"id": 5, "method": "select_range", "objectId": "3", "start": 0, "end": "2.5"}
< {"id": 5, "ok": false, "error": {"code": "internal_error", "message": "end must be a whole number"}}
> {"id": 6, "method": "select_range", "objectId": "3", "start": "1e1", "end": 2}
< {"id": 6, "ok": false, "error": {"code": "internal_error", "message": "start must be a whole number"}}
> {"id": 7, "method": "select_range", "objectId": "3", "start": [1], "end": 2}
< {"id": 7, "ok": false, "error": {"code": "internal_error", "message": "start must be a whole number"}}
> {"id": 8, "method": "select_range", "objectId": "3", "start": {}, "end": 2}
< {"id": 8, "ok": false, "error": {"code": "internal_error", "message": "start must be a whole number"}}
> {"id": 9, "method": "select_range", "objectId": "3", "start": NaN, "end": 2}
< {"id": 9, "ok": false, "error": {"code": "internal_error", "message": "start must be a whole number"}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 0, "accesses": {"last": 12, "total": 24}, "documents": [{"activations": 2, "selection": {"text": "Xin"}}]}}

# The text "3" finds the unnamed third frame before the later one named "3".
# It is hidden and locked on a hidden, locked layer inside a hidden, locked
# layer: all are revealed and unlocked. 2.9 is taken as 2, " +8" and a
# no-break space as 8; the view centres on the frame.
> {"id": 10, "method": "select_range", "objectId": "3", "start": 2.9, "end": " +8\u00a0"}
< {"id": 10, "ok": true, "result": {"selected": true}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 1, "documents": [{"activations": 3, "view": {"centerPoint": [200, 450]}, "selection": {"frame": 2, "start": 2, "end": 8, "text": "dden w"}, "layers": [{"visible": true, "locked": false}, {"visible": true, "locked": false, "layers": [{"visible": true, "locked": false}]}], "frames": [{"hidden": false, "locked": false, "contents": "Xin ch\u00e0o"}, {"hidden": false, "locked": false}, {"hidden": false, "locked": false, "contents": "Hidden words here"}, {"hidden": false, "locked": false}]}]}}

# A name beyond ASCII; false and true as 0 and 1.
> {"id": 11, "method": "select_range", "objectId": "Ti\u00eau \u0111\u1ec1", "start": false, "end": true}
< {"id": 11, "ok": true, "result": {"selected": true}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 2, "documents": [{"activations": 4, "view": {"centerPoint": [25, 80]}, "selection": {"frame": 0, "start": 0, "end": 1, "text": "X"}}]}}

# Digits of other scripts: fullwidth 1 and Arabic-Indic 3.
> {"id": 12, "method": "select_range", "objectId": "2", "start": "\uff11", "end": "\u0663"}
< {"id": 12, "ok": true, "result": {"selected": true}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 3, "documents": [{"activations": 5, "view": {"centerPoint": [0, 0]}, "selection": {"frame": 1, "start": 1, "end": 3, "text": "ec"}}]}}

# -2.9 is taken as -2, which lies outside the frame's text: an internal
# error, met before anything is revealed, unlocked or deselected. The
# selection stands; there is no redraw.
> {"id": 13, "method": "select_range", "objectId": "2", "start": -2.9, "end": 3}
< {"id": 13, "ok": false, "error": {"code": "internal_error", "message": "Error: start -2 lies outside the text (0 to 12) (line ?)"}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 3, "documents": [{"activations": 6, "selection": {"frame": 1, "start": 1, "end": 3, "text": "ec"}}]}}

# A view that cannot be read: no centring, but the selection stands.
! {"command": "open", "document": {"name": "No view.ai", "view": {"centerPoint": [7, 8], "unreadable": true}, "frames": [{"hidden": true, "locked": true, "contents": "shown at last", "visibleBounds": [0, 0, 10, 10]}]}}
> {"id": 14, "method": "select_range", "objectId": "1", "start": 0, "end": 5}
< {"id": 14, "ok": true, "result": {"selected": true}}
! {"command": "snapshot"}
= {"snapshot": {"redraws": 4, "documents": [{"name": "No view.ai", "activations": 1, "view": {"centerPoint": [7, 8]}, "selection": {"frame": 0, "start": 0, "end": 5, "text": "shown"}, "frames": [{"hidden": false, "locked": false}]}, {"name": "Focus.ai", "activations": 6}]}}

# No document open: the script fails, as there is no identity step here.
! {"command": "close"}
! {"command": "close"}
> {"id": 15, "method": "select_range", "objectId": "1", "start": 0, "end": 5}
< {"id": 15, "ok": false, "error": {"code": "internal_error", "message": "Error: There is no document open (line ?)"}}
