// The document the field check works in: made by script in a new window,
// never one of the user's, and closed without saving when the check ends,
// also when a step fails.
#pragma once

#include <string>
#include <vector>

#include "host.h"
#include "json/value.h"

namespace fieldcheck {

// A text frame of the scratch document as the host reports it.
struct FrameReading {
  std::string name;
  std::string contents;
  bool hidden = false;
  bool locked = false;
  std::string layer_name;
  bool layer_visible = true;
  bool layer_locked = false;
  std::string parent_type;  // "Layer", "GroupItem", or empty when unknown
};

// The user's open documents, front first, as "name|full name" each.
std::vector<std::string> open_documents(Host& host);

class ScratchDocument {
 public:
  // Makes the document; it becomes the active one. Throws automation::Error.
  explicit ScratchDocument(Host& host);
  ~ScratchDocument();
  ScratchDocument(const ScratchDocument&) = delete;
  ScratchDocument& operator=(const ScratchDocument&) = delete;

  // Every frame, in the order of the document's textFrames.
  std::vector<FrameReading> read_frames();
  // Closes it without saving; false when that failed (the reason in `error`).
  bool close(std::string& error);

  const std::string& name() const { return name_; }
  // What making it reported: groups made, or why not.
  const json::Value& made() const { return made_; }

 private:
  Host& host_;
  std::string name_;
  json::Value made_;
  bool closed_ = false;
};

// A scratch document of `count` plain point-text frames, for timing; closed
// without saving when it goes.
class CountedScratchDocument {
 public:
  CountedScratchDocument(Host& host, int count);
  ~CountedScratchDocument();
  CountedScratchDocument(const CountedScratchDocument&) = delete;
  CountedScratchDocument& operator=(const CountedScratchDocument&) = delete;

 private:
  void fill(int count);

  Host& host_;
  std::string name_;
};

}  // namespace fieldcheck
