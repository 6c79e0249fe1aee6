/*
 * Sends requests to the sidecar and compares its replies with what the contract promises, while
 * the check's own host client tells what the document holds. run() reads the frames first and
 * builds expectations from them; the checks then go in one fixed order, as the edits of one are
 * the starting text of the next. Most replies are compared whole, as JSON without their id, and
 * end as a pass or a failure in the report. Checks whose starting text is not there are skipped,
 * and an exception ends the run as one failed promise.
 */
#include "sidecar_checks.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/writer.h"
#include "sidecar_conversation.h"
#include "text_units.h"

namespace fieldcheck {
namespace {

constexpr char kPart[] = "sidecar";

using json::object_of;

json::Value whole(std::size_t n) { return json::Value(static_cast<std::int64_t>(n)); }

// The contract's object id: the name, or the position counted from 1.
std::string object_id(const FrameReading& frame, std::size_t index) {
  return frame.name.empty() ? std::to_string(index + 1) : frame.name;
}

// Keeps what the checks share: the frames as last read, the revision and the conversation with the
// sidecar. The frame "Fox" shows how they lean on each other: "The quick brown fox" becomes "The
// abvery slow brown fox" in edits_sharing_a_start(), own_methods() needs exactly that, and its
// positions 16 to 21 mean "brown" only there.
class SidecarChecks {
 public:
  SidecarChecks(Report& report, Host& host, ScratchDocument& scratch,
                const std::filesystem::path& sidecar)
      : report_(report), host_(host), scratch_(scratch), sidecar_(sidecar, report) {}

  void run() {
    // Read through the host and not through the sidecar, so that the expectations do not come from
    // the program under check. It has to precede every edit, since the early checks compare with
    // this text.
    frames_ = scratch_.read_frames();
    const auto document =
        automation::take_object(host_.application().get("ActiveDocument"), "ActiveDocument");
    const std::string full_name = automation::take_text(document->get("FullName"), "FullName");
    // Name and full path joined by a bar. Replies to edits are expected to carry this same
    // revision, so changing text does not change it.
    revision_ = scratch_.name() + "|" + full_name;
    report_.fact(
        kPart, "the scratch document",
        object_of("name", scratch_.name(), "fullName", full_name, "made", scratch_.made()));
    capabilities();
    identity(full_name);
    capture();
    guarded_replacement();
    edits_sharing_a_start();
    edit_in_second_threaded_frame();
    own_methods();
    selection_round_trips();
    batch_over_a_threaded_story();
    positions_outside_the_frame();
    kept_letters_keep_their_style();
    errors();
    // Comes last because it adds and closes a document of its own, and which document is active
    // afterwards is up to the host.
    undo_steps();
    sidecar_.finish();
  }

 private:
  // Passes when `actual` equals `expected`, else fails showing what came.
  bool expect(std::string_view promise, const json::Value& actual, const json::Value& expected) {
    if (actual == expected) {
      report_.pass(kPart, promise);
      return true;
    }
    report_.fail(kPart, promise, json::write(actual), json::write(expected));
    return false;
  }

  json::Value ok(json::Value result) { return object_of("ok", true, "result", std::move(result)); }

  // A reply without its id, to compare with what the contract promises.
  json::Value without_id(json::Value reply) {
    // Drops the id only where it is the first member. A reply with the id elsewhere keeps it and
    // then fails the comparison, since the expected replies have none.
    if (reply.is_object() && !reply.as_object().empty() &&
        reply.as_object().front().first == "id") {
      reply.as_object().erase(reply.as_object().begin());
    }
    return reply;
  }

  json::Value ask(json::Object request) { return without_id(sidecar_.ask(std::move(request))); }

  // A failed reply's error code; any other reply as it came, to show.
  static json::Value error_code(const json::Value& reply) {
    const json::Value* error = reply.find("error");
    const json::Value* code = error ? error->find("code") : nullptr;
    return code ? *code : reply;
  }

  json::Value error(std::string_view code, std::string_view message) {
    // Writes "details" as null in every case. The replies for an unknown method and for invalid
    // JSON are expected without that member, so errors() builds those two itself.
    return object_of("ok", false, "error",
                     object_of("code", code, "message", message, "details", nullptr));
  }

  // Where a frame stands among the document's, by name; nullopt when absent.
  std::optional<std::size_t> position_of(std::string_view name) const {
    // Gives the first match, so "Twin" finds the earlier of the two. The index also serves for
    // later readings, as the edits change texts and not the list of frames.
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      if (frames_[i].name == name) return i;
    }
    return std::nullopt;
  }

  void capabilities() {
    expect("capabilities answers its four flags, all true",
           ask(object_of("method", "capabilities")),
           ok(object_of("supports_focus", true, "supports_quick_fix", true,
                        "supports_bulk_quick_fix", true, "supports_text_flags", true)));
  }

  void identity(const std::string& full_name) {
    expect("document_identity gives the active document's name and full path",
           ask(object_of("method", "document_identity")),
           ok(object_of("id", scratch_.name(), "path", full_name)));
  }

  // What the capture must read: frames neither hidden nor locked whose own
  // layer is visible and unlocked, in the document's order.
  json::Value expected_capture() const {
    json::Array frames;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      const FrameReading& f = frames_[i];
      if (f.hidden || f.locked || !f.layer_visible || f.layer_locked) continue;
      // The index counts skipped frames too, so ids and names keep the numbering of the whole
      // document: an unnamed frame at index 5 has the id "6" and the name "Text Frame 6". rawText
      // and text differ only where normalised() changes something, as in the frame "Lines", whose
      // CR and U+0003 are both expected as LF.
      frames.push_back(object_of("objectId", object_id(f, i), "frameName",
                                 f.name.empty() ? "Text Frame " + std::to_string(i + 1) : f.name,
                                 "layerName", f.layer_name, "rawText", f.contents, "text",
                                 normalised(f.contents)));
    }
    return object_of("revision", revision_, "frames", std::move(frames));
  }

  void capture() {
    const json::Value reply = ask(object_of("method", "capture_document_frames"));
    expect(
        "capture_document_frames reads exactly the frames neither hidden nor locked on a "
        "visible, unlocked own layer (a visible sublayer of a hidden layer included), in "
        "document order, with their object ids (twins share one, unnamed ones count from 1), "
        "names, layers, raw text, and text with CR and U+0003 as LF",
        reply, ok(expected_capture()));
    // How frames in groups fare is the host's to say: facts, not promises.
    for (const FrameReading& f : frames_) {
      if (f.parent_type != "GroupItem") continue;
      bool captured = false;
      if (const json::Value* result = reply.find("result")) {
        for (const json::Value& frame : result->find("frames")->as_array()) {
          captured = captured || frame.find("frameName")->as_string() == f.name;
        }
      }
      report_.fact(kPart, "frame \"" + f.name + "\" in a group",
                   object_of("hidden", f.hidden, "locked", f.locked, "captured", captured));
    }
    const auto second = position_of("Thread B");
    const auto first = position_of("Thread A");
    if (first && second) {
      report_.fact(
          kPart, "the threaded story's text per frame, as the host gives it",
          object_of("Thread A", frames_[*first].contents, "Thread B", frames_[*second].contents));
    }
  }

  json::Value edit(const std::string& id, std::size_t start, std::size_t end,
                   std::string_view replacement, std::optional<std::string_view> expected = {}) {
    // start and end count UTF-16 units, end is not included, and an equal pair inserts. Without
    // `expected` the member is left out altogether, so the edit goes without a guard.
    json::Object item = object_of("objectId", id, "start", whole(start), "end", whole(end));
    if (expected) item.emplace_back("expected", std::string(*expected));
    item.emplace_back("replacement", std::string(replacement));
    return item;
  }

  // The frame's raw text in a fresh capture; empty when it is not captured.
  std::string captured_text(std::string_view frame_name) {
    // Captures the whole document again at each call, so it shows the text after the latest edit.
    // An unnamed frame is found as "Text Frame N"; of several frames with one name the first is
    // taken.
    const json::Value reply = ask(object_of("method", "capture_document_frames"));
    if (const json::Value* result = reply.find("result")) {
      for (const json::Value& frame : result->find("frames")->as_array()) {
        if (frame.find("frameName")->as_string() == frame_name) {
          return frame.find("rawText")->as_string();
        }
      }
    }
    return {};
  }

  void guarded_replacement() {
    std::optional<std::size_t> unnamed;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      if (frames_[i].name.empty()) unnamed = i;
    }
    // The two words differ in one letter and both take 4 UTF-16 units, so the same range still
    // fits after the replacement. In UTF-8 they are 7 and 8 bytes long.
    const std::string old_word = "đươc";
    const std::string new_word = "được";
    if (!unnamed || frames_[*unnamed].contents.find(old_word) == std::string::npos) {
      report_.skip(kPart, "guarded replacement", "the unnamed frame was not found");
      return;
    }
    const FrameReading& frame = frames_[*unnamed];
    const std::string id = std::to_string(*unnamed + 1);
    // find() counts bytes and the sidecar UTF-16 units, so the text before the word is measured
    // anew. "Rất vui " is 10 bytes but 8 units, which gives start 8 and end 12.
    const std::size_t start = utf16_length(frame.contents.substr(0, frame.contents.find(old_word)));
    const std::size_t end = start + utf16_length(old_word);
    const json::Value request = object_of("method", "replace_ranges", "items",
                                          json::Array{edit(id, start, end, new_word, old_word)});
    expect("replace_ranges with a guard that holds replaces the range and gives the revision",
           ask(request.as_object()), ok(object_of("replaced", true, "revision", revision_)));
    std::string after = frame.contents;
    after.replace(after.find(old_word), old_word.size(), new_word);
    expect("the replacement is in the frame's text afterwards",
           json::Value(captured_text("Text Frame " + id)), json::Value(after));
    // The range 8 to 12 now holds the new word, so the guard no longer fits. The message names the
    // text found first, then the text expected.
    expect("the same guarded replacement again is refused as stale_text", ask(request.as_object()),
           error("stale_text", "Text mismatch: \"mismatch:" + new_word + "!==" + old_word + "\""));
  }

  // Positions count within the frame named, also in a story's later frame.
  void edit_in_second_threaded_frame() {
    const auto second = position_of("Thread B");
    if (!second || frames_[*second].contents.empty()) {
      report_.skip(kPart, "a guarded edit in the second frame of a threaded story",
                   "the second frame holds no text");
      return;
    }
    const std::string text = frames_[*second].contents;
    const std::string first = first_code_points(text, 1);
    const json::Array items{edit("Thread B", 0, utf16_length(first), "[" + first + "]", first)};
    expect("a guarded edit at the start of the second frame of a threaded story is made",
           ask(object_of("method", "replace_ranges", "items", items)),
           ok(object_of("replaced", true, "revision", revision_)));
    expect("it lands at the start of that frame's own text", json::Value(captured_text("Thread B")),
           json::Value("[" + first + "]" + text.substr(first.size())));
    // Later checks take their passage from this copy: where the frame began with "and the", it now
    // begins with "[a]nd the", and own_methods() and selection_round_trips() select "[a]".
    frames_[*second].contents = "[" + first + "]" + text.substr(first.size());
  }

  // Edits in both frames of a threaded story, the first lengthening its
  // frame: where the host re-flows text, the second frame's text has moved
  // by the time a naive script reaches it.
  void batch_over_a_threaded_story() {
    // Reads afresh, because the bracket edit may have moved text between the frames. The batch
    // below is not entered in frames_; the checks after it take names and positions from this
    // reading but fetch the texts they need anew.
    frames_ = scratch_.read_frames();
    const auto first = position_of("Thread A");
    const auto second = position_of("Thread B");
    const std::string word = "second";
    if (!first || !second || frames_[*first].contents.rfind("The", 0) != 0 ||
        frames_[*second].contents.find(word) == std::string::npos) {
      report_.skip(kPart, "a batch over both frames of a threaded story",
                   "the threaded frames do not hold the text they were given");
      return;
    }
    const std::string a = frames_[*first].contents;
    const std::string b = frames_[*second].contents;
    // With "[a]nd the second part of it." the word starts at 10 and the edit covers 10 to 16. That
    // position is meant for the text before the batch, although the first edit puts five more
    // units ahead of it in the story.
    const std::size_t at = utf16_length(b.substr(0, b.find(word)));
    const json::Array items{edit("Thread A", 0, 3, "The very", "The"),
                            edit("Thread B", at, at + utf16_length(word), "2nd", word)};
    expect(
        "a guarded batch over both frames of a threaded story, the first edit lengthening "
        "its frame, is made",
        ask(object_of("method", "replace_ranges", "items", items)),
        ok(object_of("replaced", true, "revision", revision_)));
    // Both frames are compared as one text, because the host may move words across their border
    // when the first grows. The word is searched from the end, since the text of "Thread A" stands
    // first in the story and might hold it too.
    std::string story = "The very" + a.substr(3) + b;
    story.replace(story.rfind(word), word.size(), "2nd");
    expect("each edit lands where it was meant: the story's text holds both",
           json::Value(captured_text("Thread A") + captured_text("Thread B")), json::Value(story));
    report_.fact(
        kPart, "the threaded story's frames after that batch",
        object_of("Thread A", captured_text("Thread A"), "Thread B", captured_text("Thread B")));
  }

  // A position outside the frame's text fails, and nothing is changed: not
  // the frame's text, not a hidden frame that select_range would reveal.
  void positions_outside_the_frame() {
    const auto fox = position_of("Fox");
    const auto hidden = position_of("Hidden frame");
    if (!fox || !hidden) {
      report_.skip(kPart, "positions outside a frame", "the frames were not found");
      return;
    }
    // Read anew, since earlier checks have edited this frame. With "The abvery slow brawn fox" the
    // length is 25, and the end asked for is 30.
    const std::string text = captured_text("Fox");
    const std::size_t length = utf16_length(text);
    const json::Value past = ask(object_of("method", "replace_ranges", "items",
                                           json::Array{edit("Fox", 4, length + 5, "slow")}));
    expect("replace_ranges with an end past the frame's text fails with internal_error",
           error_code(past), json::Value("internal_error"));
    expect("and leaves the frame's text as it was", json::Value(captured_text("Fox")),
           json::Value(text));
    const json::Value before =
        ask(object_of("method", "select_range", "objectId", "Hidden frame", "start", -1, "end", 2));
    expect("select_range with a negative start fails with internal_error", error_code(before),
           json::Value("internal_error"));
    // Asks the host itself, as the sidecar's capture leaves hidden frames out.
    expect("and reveals nothing: the hidden frame stays hidden",
           json::Value(scratch_.read_frames()[*hidden].hidden), json::Value(true));
  }

  // The first letter of a word in a character style of its own; the sidecar
  // corrects the third. Only that letter is written, so the others keep
  // their style whatever the host gives new text.
  void kept_letters_keep_their_style() {
    const auto frame = position_of("Mixed styles");
    // value_or(0) only lets the text be built when the frame is absent; the try block below then
    // throws before the script is used.
    const std::string styles_script = "var f = app.activeDocument.textFrames[" +
                                      std::to_string(frame.value_or(0)) +
                                      "]; var letters = f.textRange.characters, names = [];\n"
                                      "for (var i = 0; i < letters.length; i++) "
                                      "names.push(letters[i].characterStyles[0].name);\n"
                                      "return encode(names);";
    json::Value before;
    try {
      if (!frame) throw automation::Error("the frame was not made");
      host_.run_json(
          "var d = app.activeDocument;\n"
          "d.characterStyles.add('Field check, first letter of a word')"
          ".applyTo(d.textFrames[" +
          std::to_string(*frame) + "].textRange.characters[0]);\nreturn encode(0);");
      before = host_.run_json(styles_script);
    } catch (const std::exception& e) {
      report_.skip(kPart, "a correction in a word of mixed styles", e.what());
      return;
    }
    const std::string id = object_id(frames_[*frame], *frame);
    // The guard and the replacement span the whole word, 0 to 4, though only the third letter
    // differs; finding the smaller change is left to the sidecar.
    ask(object_of("method", "replace_ranges", "items",
                  json::Array{edit(id, 0, 4, "được", "đươc")}));
    const json::Value after = host_.run_json(styles_script);
    report_.fact(kPart, "the character styles of a word's letters before and after a correction",
                 object_of("before", before, "after", after));
    json::Array kept_before, kept_after;
    // Index 2 is left out, being the letter the correction changes: the style of new text is the
    // host's to choose.
    for (const std::size_t i : {0, 1, 3}) {
      const auto style = [i](const json::Value& names) {
        return names.is_array() && names.as_array().size() == 4 ? names.as_array()[i]
                                                                : json::Value();
      };
      kept_before.push_back(style(before));
      kept_after.push_back(style(after));
    }
    expect("a correction keeps the character style of every letter it keeps",
           json::Value(std::move(kept_after)), json::Value(std::move(kept_before)));
  }

  // How many of the host's undo steps one correction of two edits leaves,
  // in a document of its own, so that undoing too far harms no other check.
  void undo_steps() {
    // Counts from 0: an answer of 2 means that the original text was back after two undos, and 0
    // that it had not changed at all. The text compared is the one CountedScratchDocument writes
    // into its first frame.
    const std::string script =
        "var f = app.activeDocument.textFrames[0], was = 'Frame 0 holds a few words to read.';\n"
        "for (var n = 0; n <= 6; n++) { if (f.contents === was) return encode(n); app.undo(); }\n"
        "return encode('not undone after 6 steps');";
    json::Value steps;
    try {
      // Adding it makes it the active document, which the sidecar and app.undo() then work on. It
      // is closed when the try block is left, also by an exception.
      CountedScratchDocument document(host_, 1);
      // The frame has no name, so its id is "1". The positions fit "Frame 0 holds a few words to
      // read.": 0 to 5 is "Frame" and 16 to 19 is "few".
      ask(object_of("method", "replace_ranges", "items",
                    json::Array{edit("1", 0, 5, "Scene"), edit("1", 16, 19, "many")}));
      steps = host_.run_json(script);
    } catch (const std::exception& e) {
      steps = object_of("error", e.what());
    }
    report_.fact(kPart, "undo steps one replace_ranges of two edits in one frame leaves", steps);
  }

  void edits_sharing_a_start() {
    const auto fox = position_of("Fox");
    if (!fox || frames_[*fox].contents != "The quick brown fox") {
      report_.skip(kPart, "edits that share a start", "the frame \"Fox\" was not found");
      return;
    }
    // The insertion stands first in the list. Were it also made first, "very " would fill 4 to 9,
    // and the replacement would then give "The slowquick brown fox".
    const json::Array first{edit("Fox", 4, 4, "very "), edit("Fox", 4, 9, "slow")};
    ask(object_of("method", "replace_ranges", "items", first));
    expect(
        "of edits sharing a start, the longer runs first: an insertion lands before a "
        "replacement",
        json::Value(captured_text("Fox")), json::Value("The very slow brown fox"));
    // Simply inserting "a" and then "b" at position 4 would give "ba", so the items' order shows
    // only if the sidecar arranges for it.
    const json::Array second{edit("Fox", 4, 4, "a"), edit("Fox", 4, 4, "b")};
    ask(object_of("method", "replace_ranges", "items", second));
    expect("two insertions at one point appear in their items order",
           json::Value(captured_text("Fox")), json::Value("The abvery slow brown fox"));
  }

  // sidecar_info, locate_selection and apply_edits, the sidecar's own.
  void own_methods() {
    const json::Value info = ask(object_of("method", "sidecar_info"));
    const json::Value* result = info.find("result");
    const json::Value* version = result ? result->find("illustrator_version") : nullptr;
    if (expect("sidecar_info says Illustrator is attached",
               result ? *result->find("illustrator") : info, json::Value("attached"))) {
      report_.fact(kPart, "Illustrator's version, as sidecar_info gives it", *version);
    }
    const auto second = position_of("Thread B");
    if (second && !frames_[*second].contents.empty()) {
      const std::string passage = first_code_points(frames_[*second].contents, 3);
      ask(object_of("method", "select_range", "objectId", "Thread B", "start", 0, "end",
                    whole(utf16_length(passage))));
      // Here end counts UTF-16 units and the id is that of the later frame, unlike
      // capture_selected_text, whose expected answer selection() builds.
      expect(
          "locate_selection names the frame of a threaded story that holds the selection and "
          "counts in that frame's own text",
          ask(object_of("method", "locate_selection")),
          ok(object_of("document_id", scratch_.name(), "revision", revision_, "objectId",
                       "Thread B", "start", 0, "end", whole(utf16_length(passage)), "text",
                       normalised(passage), "rawText", passage, "persistent", false, "spans_frames",
                       false)));
    }
    if (captured_text("Fox") != "The abvery slow brown fox") {
      report_.skip(kPart, "apply_edits", "the frame \"Fox\" does not hold what was left in it");
      return;
    }
    // One edit for each outcome: "brown" stands at 16 to 21; the second guard expects "One" where
    // "The" stands; the third names a frame that does not exist; two frames are called "Twin".
    // Only the first may change the document, hence "replaced" is 1.
    const json::Array items{edit("Fox", 16, 21, "brawn", "brown"), edit("Fox", 0, 3, "A", "One"),
                            edit("No such frame", 0, 1, "x"), edit("Twin", 0, 4, "Twin")};
    expect(
        "apply_edits answers each edit in its order: replaced, stale with the text found, "
        "no frame, two frames of one id",
        ask(object_of("method", "apply_edits", "revision", revision_, "items", items)),
        ok(object_of(
            "revision", revision_, "replaced", 1, "results",
            json::Array{object_of("status", "replaced"),
                        object_of("status", "stale", "found", "The"),
                        object_of("status", "no_frame"), object_of("status", "ambiguous")})));
    expect("the edit apply_edits made is in the frame's text afterwards",
           json::Value(captured_text("Fox")), json::Value("The abvery slow brawn fox"));
  }

  // select_range, then capture_selected_text must give the passage back.
  void round_trip(std::string_view what, const std::string& id, std::size_t start, std::size_t end,
                  const json::Value& expected_selection) {
    const json::Value selected = ask(object_of("method", "select_range", "objectId", id, "start",
                                               whole(start), "end", whole(end)));
    // Without the selection, the capture would read whatever was selected before and say nothing
    // about this passage.
    if (!expect("select_range selects " + std::string(what), selected,
                ok(object_of("selected", true)))) {
      return;
    }
    expect("capture_selected_text reads back " + std::string(what),
           ask(object_of("method", "capture_selected_text")), ok(expected_selection));
  }

  json::Value selection(std::string_view text, std::string_view id, std::size_t start) {
    // start counts UTF-16 units, but end adds the number of code points. The leaf in the frame
    // "Leaf" is selected from 3 to 5 and expected back as 3 to 4.
    return object_of("document_id", scratch_.name(), "revision", revision_, "text",
                     normalised(text), "persistent", false, "object_id", id, "start", whole(start),
                     "end", whole(start + code_points(text)));
  }

  void selection_round_trips() {
    const std::string title = "Tiêu đề";
    const std::string autumn = "mùa thu";
    round_trip("a Vietnamese passage", title, 13, 20, selection(autumn, title, 13));
    const std::string leaf = "\xF0\x9F\x8D\x82";  // U+1F342
    round_trip("a character beyond U+FFFF (end counts it once)", "Leaf", 3, 5,
               selection(leaf, "Leaf", 3));
    const auto first = position_of("Thread A");
    const auto second = position_of("Thread B");
    if (!first || !second || frames_[*second].contents.empty()) {
      report_.skip(kPart, "selection in the second frame of a threaded story",
                   "the second frame holds no text");
    } else {
      const std::string passage = first_code_points(frames_[*second].contents, 3);
      // The passage has two addresses: 0 within "Thread B" and, from the story's start, the length
      // of "Thread A". With 60 units in the first frame, a passage of three plain letters is
      // expected at 60 to 63.
      const std::size_t offset = utf16_length(frames_[*first].contents);
      round_trip(
          "a passage in the second frame of a threaded story (positions from the story's "
          "start, object_id of its first frame)",
          "Thread B", 0, utf16_length(passage), selection(passage, "Thread A", offset));
    }
    // The round trips leave a passage selected, so the selection is cleared through the host
    // first.
    host_.run("app.activeDocument.selection = null;");
    expect("capture_selected_text with nothing selected answers no_selection",
           ask(object_of("method", "capture_selected_text")),
           error("no_selection", "Không tìm thấy văn bản nào được bôi đen!"));
  }

  void errors() {
    expect(
        "select_range of an object id no frame has answers selection_failed",
        ask(object_of("method", "select_range", "objectId", "No such frame", "start", 0, "end", 1)),
        error("selection_failed", "Could not select the requested Illustrator text range"));
    expect("replace_range always answers not_implemented",
           ask(object_of("method", "replace_range")),
           error("not_implemented", "Single replace use replace_ranges"));
    expect("an unknown method answers method_not_found", ask(object_of("method", "Capabilities")),
           object_of(
               "ok", false, "error",
               object_of("code", "method_not_found", "message", "Unknown method: Capabilities")));
    // The closing brace is missing, so the line cannot be parsed. ask_line() is called directly
    // and its reply keeps all its members, so an id in it would fail the comparison.
    expect("a line that is not JSON answers invalid_request without an id",
           sidecar_.ask_line("{\"id\": 1, \"method\": \"capabilities\""),
           object_of("ok", false, "error",
                     object_of("code", "invalid_request", "message", "Invalid JSON")));
  }

  Report& report_;
  Host& host_;
  ScratchDocument& scratch_;
  SidecarConversation sidecar_;
  std::vector<FrameReading> frames_;
  std::string revision_;
};

}  // namespace

void check_sidecar(Report& report, Host& host, ScratchDocument& scratch,
                   const std::filesystem::path& sidecar) {
  // The constructor runs inside the try as well, so an exception from opening the conversation is
  // reported like one from a check. The checks that would have followed are left out, and the
  // caller goes on.
  try {
    SidecarChecks(report, host, scratch, sidecar).run();
  } catch (const std::exception& e) {
    report.fail(kPart, "the sidecar answers every request", e.what());
  }
}

}  // namespace fieldcheck
