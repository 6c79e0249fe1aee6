# The envelope, with no Illustrator running: every non-blank line gets one reply.
> {"id": 1, "method": "capabilities"}
< {"id": 1, "ok": true, "result": {"supports_focus": true, "supports_quick_fix": true, "supports_bulk_quick_fix": true, "supports_text_flags": true}}
>    
> {"id": null, "method": "replace_range", "objectId": "1", "start": 0, "end": 1}
< {"id": null, "ok": false, "error": {"code": "not_implemented", "message": "Single replace use replace_ranges", "details": null}}
> {"method": "capabilities"}
< {"ok": false, "error": {"code": "invalid_request", "message": "Missing request ID"}}
> {"id": 5, "method": 0}
< {"id": 5, "ok": false, "error": {"code": "invalid_request", "message": "Missing method"}}
> {"id": 5, "method": "Capabilities"}
< {"id": 5, "ok": false, "error": {"code": "method_not_found", "message": "Unknown method: Capabilities"}}
> {"id": 1e400, "method": "capture_selection"}
< {"id": Infinity, "ok": false, "error": {"code": "internal_error", "message": "The adapter does not supply capture_selection"}}
> {"id": 1e2, "method": "read_range"}
< {"id": 100.0, "ok": false, "error": {"code": "internal_error", "message": "The adapter does not supply read_range"}}
> {"id": 2} {"id": 3}
< {"ok": false, "error": {"code": "invalid_request", "message": "Invalid JSON"}}
> [{"id": 2, "method": "capabilities"}]
< {"ok": false, "error": {"code": "invalid_request", "message": "Invalid JSON"}}
> {"id": "\u00e9\ud800", "method": "document_identity"}
< {"id": "\u00e9\ud800", "ok": false, "error": {"code": "no_illustrator", "message": "Illustrator is not running", "details": null}}
> {"id": "é", "method": "capture_document_frames"}
< {"id": "\u00e9", "ok": false, "error": {"code": "no_illustrator", "message": "Illustrator is not running", "details": null}}
> {"id": 6, "method": "capture_selected_text"}
< {"id": 6, "ok": false, "error": {"code": "no_illustrator", "message": "Illustrator is not running", "details": null}}
> {"id": 7, "method": "select_range", "start": null}
< {"id": 7, "ok": false, "error": {"code": "no_illustrator", "message": "Illustrator is not running", "details": null}}
> {"id": 8, "method": "replace_ranges", "items": null}
< {"id": 8, "ok": false, "error": {"code": "no_illustrator", "message": "Illustrator is not running", "details": null}}
