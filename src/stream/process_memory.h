// How much memory the sidecar keeps between requests, how its allocator
// treats the memory it frees, and when what a request took goes back to the
// system: the sidecar's one memory policy.
#pragma once

#include <cstddef>

#include "json/text_buffer.h"
#include "json/workspace.h"

namespace sidecar {

class LineSplitter;

// What an idle sidecar may hold beyond its start: 57 MiB (60 MB), whatever
// the largest request was. It is shared out below, each share a bound: above
// it the memory goes back to the system once the request is answered.
inline constexpr std::size_t kKeptIdleBytes = std::size_t{57} << 20;
// The reply: a capture of 5,000 frames of a few paragraphs each answers
// about 31 MB, and such a capture, made again and again, should find its
// pages ready instead of faulting them in anew.
inline constexpr std::size_t kKeptReplyBytes = std::size_t{32} << 20;
// The line being read, for lines longer than one read: only large edits
// come in such lines, and they are rare enough to take their memory anew.
inline constexpr std::size_t kKeptLineBytes = std::size_t{1} << 20;
// The codec's stacks and scratch room: a request of the usual kind needs a
// few kilobytes of them.
inline constexpr std::size_t kKeptWorkspaceBytes = std::size_t{64} << 10;
// Free memory the heap keeps, the rest: room for the host's reply to such a
// capture (about 20 MB) and what is built beside it.
inline constexpr std::size_t kKeptFreeHeapBytes =
    kKeptIdleBytes - kKeptReplyBytes - kKeptLineBytes - kKeptWorkspaceBytes;

// Call once, at start. A capture receives the host's reply into a fresh text
// of tens of megabytes each time; glibc would map many such blocks fresh
// from the system and give them back when freed, so every capture would
// fault all its pages in again. Blocks up to the kept reply's size come
// from the heap instead, which keeps its free memory up to
// kKeptFreeHeapBytes; larger ones, beyond what is kept anyway, are mapped on
// their own and go back to the system the moment they are freed.
void keep_freed_memory();

// Gives back to the system the heap's free pages, all those in its middle
// and those of its top beyond kKeptFreeHeapBytes. A block freed in the
// middle of the heap, below a block still held, does not go back on its own.
void give_back_freed_memory();

// Tells, at each step of a request, whether what the request freed must go
// back to the system now: after a line longer than what is kept, at each
// step, so that the line, the request and the reply of a long line are never
// all held at once (freed blocks in the heap's middle count until they go
// back); after a reply buffer that grew, since what the request freed below
// it could not go back on its own.
class RequestMemory {
 public:
  // The line has been read, and is no longer used.
  void line_read(LineSplitter& lines);
  // The request has been carried out, and is gone.
  void request_done();
  // The reply has been written out: the reply buffer and the codec's
  // workspace give back what is beyond what they keep.
  void reply_written(json::TextBuffer& reply, json::Workspace& workspace);

 private:
  bool long_line_ = false;
  std::size_t reply_room_ = 0;
};

}  // namespace sidecar
