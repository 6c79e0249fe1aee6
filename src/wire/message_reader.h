// Cuts the bytes of a stream into messages of the wire: a header line, then
// the blocks it announces, each followed by an LF. A block larger than what
// is waiting is read straight into the text that will hold it, so a long
// text is copied once, by the kernel. Nothing limits a message but memory:
// blocks too large for it are read past and dropped, and their message
// arrives with a fault, so the stream stays in step; a header line too long
// for memory is dropped the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "wire/line_buffer.h"
#include "wire/wire.h"

namespace standin::wire {

class MessageReader {
 public:
  // Where the next bytes of the stream go; report how many came with
  // commit(). Never empty.
  std::span<char> free_space();
  void commit(std::size_t bytes);

  // The next whole message, or nullopt until one has arrived. Throws
  // WireError when the stream can no longer be cut into messages: a block
  // not followed by its LF, or one announced larger than any sender could
  // hold.
  std::optional<Incoming> next();

  // True when part of a message has arrived.
  bool holds_partial_message() const;

  // The number of the reply awaited next. A header whose blocks cannot be
  // measured (not JSON, a size that is no whole number) leaves the stream
  // out of step: its blocks would be read as headers. It arrives as a
  // message with a fault; then a reader that has been told this number
  // drops every line until a header numbered at least this, and is in step
  // again. A reader never told reads each following line as a header.
  void await_reply(std::uint64_t seq) { awaited_ = seq; }

 private:
  enum class Stage { header, dropping_header, block, block_end };

  bool start_message(std::string_view line);
  // Whether `line` is a header numbered at least the awaited number.
  bool is_awaited_header(std::string_view line) const;
  void start_block();
  // Moves waiting bytes into the block; true once it is complete.
  bool fill_block();
  std::size_t block_size() const { return message_->header.block_sizes[block_]; }

  LineBuffer waiting_;
  Stage stage_ = Stage::header;
  std::optional<Incoming> message_;  // the message whose blocks are arriving
  std::size_t block_ = 0;            // the block arriving
  std::uint64_t filled_ = 0;         // its bytes so far
  bool into_block_ = false;          // the last free space was the block's
  std::optional<std::uint64_t> awaited_;
  bool out_of_step_ = false;  // lines are dropped until the awaited header
};

}  // namespace standin::wire
