# A sidecar started before Illustrator stays detached for its whole life.
sidecar
# Its first reply shows that its one attempt to attach is behind it.
> {"id": 0, "method": "capabilities"}
< {"id": 0, "ok": true, "result": {"supports_focus": true, "supports_quick_fix": true, "supports_bulk_quick_fix": true, "supports_text_flags": true}}
host ../documents/unicode_names.json
> {"id": 1, "method": "document_identity"}
< {"id": 1, "ok": false, "error": {"code": "no_illustrator", "message": "Illustrator is not running", "details": null}}
> {"id": 2, "method": "capabilities"}
< {"id": 2, "ok": true, "result": {"supports_focus": true, "supports_quick_fix": true, "supports_bulk_quick_fix": true, "supports_text_flags": true}}
> {"id": 3, "method": "replace_range"}
< {"id": 3, "ok": false, "error": {"code": "not_implemented", "message": "Single replace use replace_ranges", "details": null}}
# sidecar_info says so, also after Illustrator has started; the sidecar's own
# methods answer as the Parts' do, once their request's form holds: a
# malformed one is refused before Illustrator would be needed.
> {"id": 4, "method": "sidecar_info"}
< {"id": 4, "ok": true, "result": {"name": "illustrator-sidecar", "version": "1.1.0", "protocol": 2, "methods": ["capabilities", "document_identity", "capture_selection", "capture_selected_text", "capture_document_frames", "select_range", "read_range", "replace_range", "replace_ranges", "sidecar_info", "apply_edits", "locate_selection"], "illustrator": "not_attached", "illustrator_version": null}}
> {"id": 5, "method": "locate_selection"}
< {"id": 5, "ok": false, "error": {"code": "no_illustrator", "message": "Illustrator is not running", "details": null}}
> {"id": 6, "method": "apply_edits", "items": [{"objectId": "1", "start": 0, "end": 1, "replacement": "x"}]}
< {"id": 6, "ok": false, "error": {"code": "no_illustrator", "message": "Illustrator is not running", "details": null}}
> {"id": 7, "method": "apply_edits", "items": [{"objectId": 1, "start": 0, "end": 1, "replacement": "x"}]}
< {"id": 7, "ok": false, "error": {"code": "invalid_request", "message": "items[0].objectId must be a text", "details": {"item": 0, "member": "objectId"}}}
