# sidecar_info: the program, its protocol, the methods it answers, and
# whether Illustrator is attached and answering, or gone; the Parts' methods
# answer as they always have meanwhile.
host ../documents/unicode_names.json
> {"id": 1, "method": "sidecar_info"}
< {"id": 1, "ok": true, "result": {"name": "illustrator-sidecar", "version": "1.1.0", "protocol": 2, "methods": ["capabilities", "document_identity", "capture_selection", "capture_selected_text", "capture_document_frames", "select_range", "read_range", "replace_range", "replace_ranges", "sidecar_info", "apply_edits", "locate_selection"], "illustrator": "attached", "illustrator_version": "28.0.0"}}
# The version is the application's own, read at each request. Members
# besides id and method are ignored, as by the Parts' methods.
! {"command": "set_version", "version": "17.1.0"}
> {"id": 2, "method": "sidecar_info", "verbose": true}
< {"id": 2, "ok": true, "result": {"name": "illustrator-sidecar", "version": "1.1.0", "protocol": 2, "methods": ["capabilities", "document_identity", "capture_selection", "capture_selected_text", "capture_document_frames", "select_range", "read_range", "replace_range", "replace_ranges", "sidecar_info", "apply_edits", "locate_selection"], "illustrator": "attached", "illustrator_version": "17.1.0"}}
# Illustrator quits: gone. The Parts' methods answer as before, and the new
# ones with the errors of their kin.
quit-host
> {"id": 3, "method": "sidecar_info"}
< {"id": 3, "ok": true, "result": {"name": "illustrator-sidecar", "version": "1.1.0", "protocol": 2, "methods": ["capabilities", "document_identity", "capture_selection", "capture_selected_text", "capture_document_frames", "select_range", "read_range", "replace_range", "replace_ranges", "sidecar_info", "apply_edits", "locate_selection"], "illustrator": "gone", "illustrator_version": null}}
> {"id": 4, "method": "document_identity"}
< {"id": 4, "ok": false, "error": {"code": "no_active_document", "message": "No active document", "details": null}}
> {"id": 5, "method": "capture_selected_text"}
< {"id": 5, "ok": false, "error": {"code": "no_active_document", "message": "No active document", "details": null}}
> {"id": 6, "method": "locate_selection"}
< {"id": 6, "ok": false, "error": {"code": "no_active_document", "message": "No active document", "details": null}}
> {"id": 7, "method": "apply_edits", "items": []}
< {"id": 7, "ok": false, "error": {"code": "no_active_document", "message": "No active document", "details": null}}
> {"id": 8, "method": "capabilities"}
< {"id": 8, "ok": true, "result": {"supports_focus": true, "supports_quick_fix": true, "supports_bulk_quick_fix": true, "supports_text_flags": true}}
# A new Illustrator is no cure: this sidecar's attachment stays gone.
host ../documents/unicode_names.json
> {"id": 9, "method": "sidecar_info"}
< {"id": 9, "ok": true, "result": {"name": "illustrator-sidecar", "version": "1.1.0", "protocol": 2, "methods": ["capabilities", "document_identity", "capture_selection", "capture_selected_text", "capture_document_frames", "select_range", "read_range", "replace_range", "replace_ranges", "sidecar_info", "apply_edits", "locate_selection"], "illustrator": "gone", "illustrator_version": null}}
> {"id": 10, "method": "document_identity"}
< {"id": 10, "ok": false, "error": {"code": "no_active_document", "message": "No active document", "details": null}}
