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
