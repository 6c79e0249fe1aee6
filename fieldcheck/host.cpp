#include "host.h"

#include "json/reader.h"
#include "json/writer.h"

namespace fieldcheck {
namespace {

// ES3 has no JSON object. Texts come out as ASCII, so that nothing depends
// on how the host hands back characters beyond it.
constexpr std::string_view kEncoder = R"js(
function encode(v) {
  if (v === null || v === undefined) return "null";
  var t = typeof v;
  if (t === "boolean") return String(v);
  if (t === "number") return isFinite(v) ? String(v) : "null";
  if (t === "string") {
    var s = "\"";
    for (var i = 0; i < v.length; i++) {
      var c = v.charCodeAt(i);
      if (c < 32 || c > 126 || c === 34 || c === 92) {
        var h = c.toString(16);
        s += "\\u" + "0000".substring(h.length) + h;
      } else {
        s += v.charAt(i);
      }
    }
    return s + "\"";
  }
  var parts = [];
  if (v instanceof Array) {
    for (var j = 0; j < v.length; j++) parts.push(encode(v[j]));
    return "[" + parts.join(",") + "]";
  }
  for (var k in v) {
    if (v.hasOwnProperty(k)) parts.push(encode(k) + ":" + encode(v[k]));
  }
  return "{" + parts.join(",") + "}";
}
)js";

}  // namespace

std::string Host::run(std::string_view script) {
  return automation::take_text(call_do_javascript({std::string(script)}), "DoJavaScript");
}

json::Value Host::run_json(std::string_view script) {
  // One function around it all, so that nothing is left behind in an engine
  // that keeps its globals from one call to the next.
  const std::string result =
      run("(function () {\n" + std::string(kEncoder) + std::string(script) + "\n})();");
  try {
    return json::parse(result, json::Encoding::wtf8);
  } catch (const json::ParseError&) {
    throw automation::Error("the script's result is not JSON: " + result.substr(0, 200));
  }
}

automation::Value Host::call_do_javascript(std::vector<automation::Value> args) {
  return application_->call("DoJavaScript", std::move(args));
}

std::string script_text(std::string_view text) {
  // The JSON writer escapes every character outside ASCII, and a JSON string
  // is a valid ES3 string literal once U+2028 and U+2029 are escaped, which
  // it does too.
  return json::write(json::Value(text));
}

}  // namespace fieldcheck
