// The adapter that does its work inside Illustrator: attaches once, then
// carries out each operation with a script run through DoJavaScript.
#pragma once

#include <string>
#include <string_view>

#include "automation/automation.h"
#include "protocol.h"

class IllustratorComAdapter : public HostAdapter {
 public:
  // Attaches to the running Illustrator, if any; stays detached otherwise.
  IllustratorComAdapter();
  // Works with an application object obtained elsewhere (nullptr: detached).
  explicit IllustratorComAdapter(automation::ObjectPtr app);

  json::Value capabilities() override;
  json::Value document_identity() override;
  json::Value capture_document_frames() override;
  json::Value capture_selected_text() override;
  json::Value select_range(const json::Value& object_id, const json::Value& start,
                           const json::Value& end) override;
  json::Value replace_range(const json::Value& object_id, const json::Value& start,
                            const json::Value& end, const json::Value& expected,
                            const json::Value& replacement) override;
  json::Value replace_ranges(const json::Value& items) override;

  // The script prelude: the host-side JSON writer `encode` and the helpers
  // every operation's script shares.
  static std::string_view get_jsx();

 private:
  struct DocumentIdentity {
    automation::ObjectPtr document;
    std::string name;
    std::string full_name;
    std::string revision() const { return name + "|" + full_name; }
  };

  void require_attached() const;
  DocumentIdentity identify_document() const;
  // Runs the prelude, the named script and `encode(<call>)`; returns the reply.
  std::string run_script(std::string_view script, std::string_view call) const;
  // The prelude, the named script and the start of the final statement, with
  // room for a call of `call_size` bytes; run_assembled() closes it and runs
  // it. Callers with long calls write them straight into it.
  static std::string script_start(std::string_view script, std::size_t call_size);
  std::string run_assembled(std::string text) const;

  automation::ObjectPtr app_;
};
