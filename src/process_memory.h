// How the sidecar's allocator treats the memory it frees.
#pragma once

// Call once, at start. A capture receives the host's reply into a fresh text
// of tens of megabytes each time; glibc would map every block above 32 MB
// fresh from the system and give it back when freed, so every capture would
// fault all its pages in again. The freed memory is kept instead, up to a
// bound, so that one request of hundreds of megabytes does not leave the
// process holding its peak for life.
void keep_freed_memory();
