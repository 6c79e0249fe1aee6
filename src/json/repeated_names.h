// A JSON text whose objects name a member twice, made into the text of the
// values read from it: each name once, where it first stood, with the value
// it was given last. So a value that only passes through is kept as text
// even then, rather than built into values many times its size.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace json::detail {

// `text` (one checked JSON value, blanks around it allowed) with every
// object's repeated names resolved; the rest is copied byte for byte. It is
// never longer than `text`. Names are compared as the texts they spell,
// escapes resolved. nullopt for a text too long for the offsets it records
// (4 GiB and more), whose values are then built instead.
std::optional<std::string> without_repeated_names(std::string_view text);

}  // namespace json::detail
