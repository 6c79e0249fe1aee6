// The adapter that does its work inside Illustrator: attaches once, then
// carries out each operation with a script run through DoJavaScript.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "automation/automation.h"
#include "protocol/protocol.h"

namespace sidecar {

class IllustratorComAdapter : public HostAdapter {
 public:
  // Gives the running application, nullptr when none runs; throws
  // automation::Busy when it refused to be reached because it is busy.
  using Attach = std::function<automation::ObjectPtr()>;

  // Attaches to the running Illustrator, if any; stays detached otherwise.
  IllustratorComAdapter();
  // Works with an application object obtained elsewhere (nullptr: detached).
  explicit IllustratorComAdapter(automation::ObjectPtr app);
  // Attaches with `attach` now, and again later only where a busy
  // application refused the attachment.
  explicit IllustratorComAdapter(Attach attach);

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

  HostState host_state() override;
  json::Value apply_edits(const json::Value& items, const json::Value& revision) override;
  json::Value locate_selection() override;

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

  // Runs `operation` once the application is attached; a call that
  // Illustrator kept refusing as busy, there or in `operation`, fails the
  // request with `illustrator_busy`.
  template <typename Operation>
  json::Value with_host(Operation&& operation);
  void attach();
  DocumentIdentity identify_document() const;
  // The scripts of one operation (of scripts::): the helpers it shares with
  // others, then its own.
  using Scripts = std::initializer_list<std::string_view>;
  // Runs the prelude, `scripts` and `encode(<call>)`; returns the reply.
  std::string run_script(Scripts scripts, std::string_view call) const;
  // The prelude, `scripts` and the start of the final statement, with room
  // for a call of `call_size` bytes; run_assembled() closes it and runs it.
  // Callers with long calls write them straight into it.
  static std::string script_start(Scripts scripts, std::size_t call_size);
  std::string run_assembled(std::string text) const;
  // Runs `scripts` and `encode(<function>(<items>))`.
  std::string run_with_items(Scripts scripts, std::string_view function,
                             const json::Value& items) const;
  // The selection's object as `scripts` read it for `operation`, or
  // no_selection.
  json::Value read_selection(Scripts scripts, std::string_view call,
                             std::string_view operation) const;

  Attach attach_;
  automation::ObjectPtr app_;
  // The application refused the attachment as busy: it runs, so the next
  // operation tries again, rather than the adapter staying detached for life.
  bool refused_as_busy_ = false;
};

}  // namespace sidecar
