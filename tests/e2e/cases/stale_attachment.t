# Illustrator quits after the sidecar attached: the stale attachment answers
# nothing, also once a new Illustrator has started.
host ../documents/unicode_names.json
sidecar
> {"id": 1, "method": "select_range", "objectId": "nothing", "start": 0, "end": 0}
< {"id": 1, "ok": false, "error": {"code": "selection_failed", "message": "Could not select the requested Illustrator text range", "details": null}}
! {"command": "close"}
> {"id": 2, "method": "select_range", "objectId": "1", "start": 0, "end": 1}
< {"id": 2, "ok": false, "error": {"code": "internal_error", "message": "Error: There is no document open (line ?)"}}
quit-host
> {"id": 3, "method": "document_identity"}
< {"id": 3, "ok": false, "error": {"code": "no_active_document", "message": "No active document", "details": null}}
> {"id": 4, "method": "select_range", "objectId": "1", "start": 0, "end": 1}
<@linux {"id": 4, "ok": false, "error": {"code": "internal_error", "message": "The automation host is no longer available"}}
<@windows {"id": 4, "ok": false, "error": {"code": "internal_error", "message": "GetIDsOfNames of DoJavaScript failed: HRESULT 0x800706BA (RPC_S_SERVER_UNAVAILABLE)"}}
> {"id": 5, "method": "capture_document_frames"}
< {"id": 5, "ok": false, "error": {"code": "no_active_document", "message": "No active document", "details": null}}
> {"id": 6, "method": "capabilities"}
< {"id": 6, "ok": true, "result": {"supports_focus": true, "supports_quick_fix": true, "supports_bulk_quick_fix": true, "supports_text_flags": true}}
host ../documents/unicode_names.json
> {"id": 7, "method": "document_identity"}
< {"id": 7, "ok": false, "error": {"code": "no_active_document", "message": "No active document", "details": null}}
> {"id": 8, "method": "capture_selected_text"}
< {"id": 8, "ok": false, "error": {"code": "no_active_document", "message": "No active document", "details": null}}
> {"id": 9, "method": "replace_ranges"}
< {"id": 9, "ok": false, "error": {"code": "no_active_document", "message": "No active document", "details": null}}
> {"id": 10, "method": "select_range", "objectId": "1", "start": 0, "end": 1}
<@linux {"id": 10, "ok": false, "error": {"code": "internal_error", "message": "The automation host is no longer available"}}
<@windows {"id": 10, "ok": false, "error": {"code": "internal_error", "message": "GetIDsOfNames of DoJavaScript failed: HRESULT 0x800706BA (RPC_S_SERVER_UNAVAILABLE)"}}
