#include "stream/process_memory.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "stream/line_splitter.h"

namespace sidecar {

void keep_freed_memory() {
#ifdef __GLIBC__
  // Blocks of what is kept, and smaller, come from the heap, where a freed
  // block is there for the next request's; a larger one is mapped on its
  // own and goes back to the system as soon as it is freed. (Left to
  // itself, glibc would map every block from 32 MB up.)
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kKeptReplyBytes + (std::size_t{1} << 20)));
  // The heap's free top is given back only beyond this.
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeHeapBytes));
#endif
}

void give_back_freed_memory() {
#ifdef __GLIBC__
  ::malloc_trim(kKeptFreeHeapBytes);
#endif
}

void RequestMemory::line_read(LineSplitter& lines) {
  long_line_ = lines.release_line();
  if (long_line_) give_back_freed_memory();
}

void RequestMemory::request_done() {
  if (long_line_) give_back_freed_memory();
}

void RequestMemory::reply_written(json::TextBuffer& reply, json::Workspace& workspace) {
  const bool grew = reply.capacity() > reply_room_;
  const bool reply_given_back = reply.clear_keeping(kKeptReplyBytes);
  const bool workspace_given_back = workspace.give_back_beyond_kept();
  if (reply_given_back || workspace_given_back || grew || long_line_) give_back_freed_memory();
  reply_room_ = reply.capacity();
  long_line_ = false;
}

}  // namespace sidecar
