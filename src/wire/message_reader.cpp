#include "wire/message_reader.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace standin::wire {
namespace {

constexpr std::size_t kReadChunk = std::size_t{64} << 10;
constexpr std::size_t kBlockStep = std::size_t{1} << 20;

constexpr const char* kTooLarge = "The message is too large for the memory of its receiver";

// No sender can hold a block larger than a process can address (2^57
// bytes, with five-level paging), so none can send one: waiting for its
// bytes would wait for ever.
constexpr std::uint64_t kLargestBlock = std::uint64_t{1} << 57;

}  // namespace

std::span<char> MessageReader::free_space() {
  into_block_ = stage_ == Stage::block && message_->fault.empty() && waiting_.waiting().empty() &&
                block_size() - filled_ >= kReadChunk;
  if (into_block_) {
    // The block grows a step at a time within the room reserved for it, so
    // that zeroing each step finds it still in the cache when it is read into,
    // and a size announced but never sent costs nothing.
    std::string& block = message_->blocks.back();
    block.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(block_size(), filled_ + kBlockStep)));
    return {block.data() + filled_, block.size() - filled_};
  }
  try {
    return waiting_.free_space(kReadChunk);
  } catch (const std::bad_alloc&) {
    // Only a header line grows the buffer beyond one read. One too long for
    // memory is dropped up to its line end and arrives as a message with a
    // fault; the blocks it may have announced cannot be known.
    if (stage_ != Stage::header) throw;
    waiting_.consume(waiting_.waiting().size());
    stage_ = Stage::dropping_header;
    return waiting_.free_space(kReadChunk);
  }
}

void MessageReader::commit(std::size_t bytes) {
  if (into_block_) {
    filled_ += bytes;
    message_->blocks.back().resize(static_cast<std::size_t>(filled_));
  } else {
    waiting_.commit(bytes);
  }
}

std::optional<Incoming> MessageReader::next() {
  while (true) {
    switch (stage_) {
      case Stage::header: {
        const auto line = waiting_.next_line();
        if (!line) return std::nullopt;
        if (out_of_step_) {
          if (!is_awaited_header(*line)) break;
          out_of_step_ = false;
        }
        if (!start_message(*line)) return std::exchange(message_, std::nullopt);
        break;
      }
      case Stage::dropping_header: {
        const std::string_view bytes = waiting_.waiting();
        const std::size_t lf = bytes.find('\n');
        waiting_.consume(lf == std::string_view::npos ? bytes.size() : lf + 1);
        if (lf == std::string_view::npos) return std::nullopt;
        stage_ = Stage::header;
        if (out_of_step_) break;  // no header, only a line to drop
        // The blocks it may have announced cannot be known either.
        out_of_step_ = awaited_.has_value();
        Incoming dropped;
        dropped.fault = kTooLarge;
        return dropped;
      }
      case Stage::block:
        if (!fill_block()) return std::nullopt;
        stage_ = Stage::block_end;
        break;
      case Stage::block_end: {
        const std::string_view bytes = waiting_.waiting();
        if (bytes.empty()) return std::nullopt;
        if (bytes.front() != '\n')
          throw WireError("A block is not followed by its line end: the stream is out of step");
        waiting_.consume(1);
        ++block_;
        if (block_ == message_->header.block_sizes.size()) {
          stage_ = Stage::header;
          return std::exchange(message_, std::nullopt);
        }
        start_block();
        break;
      }
    }
  }
}

bool MessageReader::holds_partial_message() const {
  return stage_ != Stage::header || !waiting_.waiting().empty();
}

bool MessageReader::start_message(std::string_view line) {
  message_.emplace();
  try {
    message_->header = read_header(line);
  } catch (const WireError& error) {
    message_->fault = error.what();
    out_of_step_ = awaited_.has_value();
    return false;
  }
  if (message_->header.block_sizes.empty()) return false;
  block_ = 0;
  start_block();
  return true;
}

bool MessageReader::is_awaited_header(std::string_view line) const {
  try {
    const Header header = read_header(line);
    return header.seq && *header.seq >= *awaited_;
  } catch (const WireError&) {
    return false;
  }
}

void MessageReader::start_block() {
  if (block_size() > kLargestBlock) {
    throw WireError("A block of " + std::to_string(block_size()) +
                    " bytes is announced, more than any sender can hold: the stream is out of "
                    "step");
  }
  stage_ = Stage::block;
  filled_ = 0;
  if (!message_->fault.empty()) return;
  try {
    message_->blocks.emplace_back();
    // Room for all of it at once, so that it never moves as it grows.
    message_->blocks.back().reserve(block_size());
  } catch (const std::bad_alloc&) {
    message_->fault = kTooLarge;
  } catch (const std::length_error&) {
    message_->fault = kTooLarge;
  }
  if (!message_->fault.empty()) message_->blocks = {};
}

bool MessageReader::fill_block() {
  const std::string_view bytes = waiting_.waiting();
  const auto count =
      static_cast<std::size_t>(std::min<std::uint64_t>(block_size() - filled_, bytes.size()));
  if (message_->fault.empty()) message_->blocks.back().append(bytes.data(), count);
  waiting_.consume(count);
  filled_ += count;
  return filled_ == block_size();
}

}  // namespace standin::wire
