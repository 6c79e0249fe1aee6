// The stand-in application's state: its open documents in window order, the
// counters tests read back, and the faults and busy spells they arm.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "busy_spell.h"
#include "document.h"
#include "surface.h"

namespace standin {

struct OpenDocument {
  ObjectId id;
  std::unique_ptr<Document> document;
};

// Host accesses made by scripts (see docs/standin.md, "Access counts").
struct AccessCounts {
  std::uint64_t last = 0;   // during the latest DoJavaScript
  std::uint64_t total = 0;  // since the host started
};

// Failures a test arms for the next DoJavaScript.
struct Faults {
  std::optional<std::string> fail_next_script;  // fail with this text, running nothing
  bool exit_in_next_script = false;             // end the process in the middle of it
  // From then on, automation's Name of a document disagrees with the name
  // scripts read: a host that breaks a promise, for the field check's test.
  bool misname_documents = false;
};

class Application {
 public:
  // The opened document becomes the active one; returns its object id.
  ObjectId open(Document document);
  // Throws HostError when `id` is not an open document.
  void close(ObjectId id);
  void bring_to_front(const Document* document);

  // nullptr when no document is open.
  Document* active() const;
  // nullptr when `id` names no open document.
  Document* find(ObjectId id) const;
  ObjectId id_of(const Document* document) const;
  // True for every document id ever handed out, closed ones included.
  bool handed_out(ObjectId id) const { return id != kApplication && id < next_id_; }
  // Front (active) first.
  const std::vector<OpenDocument>& documents() const { return documents_; }

  // What the application's Version reports, as Illustrator's does ("28.0.0");
  // the control channel sets it.
  std::u16string version = u"28.0.0";
  std::uint64_t redraws = 0;
  std::uint64_t documents_made = 0;  // by scripts, for their names
  // The execution mode the latest DoJavaScript that ran was given; none when
  // it was left out.
  std::optional<double> script_mode;
  AccessCounts accesses;
  Faults faults;
  BusySpell busy;

 private:
  std::vector<OpenDocument>::iterator position_of(const Document* document);

  std::vector<OpenDocument> documents_;
  // Closed documents stay alive: a script may still hold one.
  std::vector<std::unique_ptr<Document>> closed_;
  ObjectId next_id_ = kApplication + 1;
};

}  // namespace standin
