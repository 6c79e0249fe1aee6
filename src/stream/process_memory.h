// How much memory the sidecar keeps between requests, and how its allocator
// treats the memory it frees.
#pragma once

#include <cstddef>

// The room kept from one request to the next, each figure a bound: above it
// the memory goes back to the system once the request is answered. Together
// with the heap's kept free memory they bound what an idle sidecar holds
// beyond its start: 57 MiB (60 MB), whatever the largest request was.
//
// The reply: a capture of 5,000 frames of a few paragraphs each answers
// about 31 MB, and such a capture, made again and again, should find its
// pages ready instead of faulting them in anew.
inline constexpr std::size_t kKeptReplyBytes = std::size_t{32} << 20;
// The line being read, for lines longer than one read: only large edits
// come in such lines, and they are rare enough to take their memory anew.
inline constexpr std::size_t kKeptLineBytes = std::size_t{1} << 20;
// Free memory the heap keeps: room for the host's reply to such a capture
// (about 20 MB) and what is built beside it.
inline constexpr std::size_t kKeptFreeHeapBytes = std::size_t{24} << 20;

// Call once, at start. A capture receives the host's reply into a fresh text
// of tens of megabytes each time; glibc would map many such blocks fresh
// from the system and give them back when freed, so every capture would
// fault all its pages in again. Blocks up to the kept reply's size come
// from the heap instead, which keeps its free memory up to
// kKeptFreeHeapBytes; larger ones, beyond what is kept anyway, are mapped on
// their own and go back to the system the moment they are freed.
void keep_freed_memory();

// Call after freeing a block larger than what is kept, or after a kept
// buffer grew: gives back to the system the heap's free pages, all those in
// its middle and those of its top beyond kKeptFreeHeapBytes. A block freed
// in the middle of the heap, below a block still held, does not go back on
// its own.
void give_back_freed_memory();
