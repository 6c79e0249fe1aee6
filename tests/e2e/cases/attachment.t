# Identity of the active document, with names beyond ASCII and beyond U+FFFF.
host ../documents/unicode_names.json
> {"id": 1, "method": "document_identity"}
< {"id": 1, "ok": true, "result": {"id": "T\u00e0i li\u1ec7u \ud83d\ude00.ai", "path": "C:\\Users\\Thu\\T\u00e0i li\u1ec7u \ud83d\ude00.ai"}}
# Control characters, quotes, backslashes and lone surrogates survive the
# host's encode and the sidecar's parse exactly.
> {"id": 2, "method": "capture_document_frames"}
< {"id": 2, "ok": true, "result": {"revision": "T\u00e0i li\u1ec7u \ud83d\ude00.ai|C:\\Users\\Thu\\T\u00e0i li\u1ec7u \ud83d\ude00.ai", "frames": [{"objectId": "1", "frameName": "Text Frame 1", "layerName": "Ch\u1eef", "rawText": "quote \" backslash \\ tab \t cr \r lf \n etx \u0003 us \u001f end", "text": "quote \" backslash \\ tab \t cr \n lf \n etx \n us \u001f end"}, {"objectId": "lone \udc00", "frameName": "lone \udc00", "layerName": "Ch\u1eef", "rawText": "high \ud800 low \udc00 pair \ud800\udc00", "text": "high \ud800 low \udc00 pair \ud800\udc00"}]}}
# With the last document closed, the application still answers.
! {"command": "close"}
> {"id": 3, "method": "document_identity"}
< {"id": 3, "ok": false, "error": {"code": "no_active_document", "message": "No active document", "details": null}}
> {"id": 4, "method": "capture_document_frames"}
< {"id": 4, "ok": false, "error": {"code": "no_active_document", "message": "No active document", "details": null}}
> {"id": 5, "method": "capture_selected_text"}
< {"id": 5, "ok": false, "error": {"code": "no_active_document", "message": "No active document", "details": null}}
> {"id": 6, "method": "replace_ranges", "items": []}
< {"id": 6, "ok": false, "error": {"code": "no_active_document", "message": "No active document", "details": null}}
