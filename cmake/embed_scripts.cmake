# Writes OUTPUT, a C++ header with one constant sidecar::scripts::<name> for
# each file <name>.js in SCRIPTS: a script named in the code that does not
# exist is a build error. Each byte is written as an escape so that no script
# text can upset the compiler.
set(body "// Generated from scripts/*.js; do not edit.\n// The JavaScript texts of scripts/, embedded at build time.\n#pragma once\n\n#include <string_view>\n\nnamespace sidecar::scripts {\n")
foreach(path IN LISTS SCRIPTS)
  get_filename_component(name ${path} NAME_WE)
  if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "${path}: a script's name must serve as a C++ name")
  endif()
  file(READ ${path} hex HEX)
  # Every byte as "xx " and a line end before the first, so that a pattern
  # can only meet whole bytes and every line begins after "0a ".
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\1 " spaced "${hex}")
  set(spaced "0a ${spaced}")
  # What says nothing to Illustrator's engine is dropped: it would be sent
  # with every request and read by that slow engine. Indentation goes, then
  # every line that holds only a comment, with the line end before it, then
  # every empty line. A "//" inside a text or after code stays, and no text
  # runs on over a line end, so no text changes.
  string(REGEX REPLACE "0a ((20|09) )+" "0a " spaced "${spaced}")
  string(REGEX REPLACE "0a 2f 2f ([0-9a-f][0-9b-f] |[1-9a-f]a )*" "" spaced "${spaced}")
  string(REGEX REPLACE "0a (0a )+" "0a " spaced "${spaced}")
  string(REGEX REPLACE "^0a " "" spaced "${spaced}")
  string(REPLACE " " "" hex "${spaced}")
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  # "\x68" "\x65": a literal of its own for each byte, so that no escape
  # runs on into the next byte's digits.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\"\\\\x\\1\"" bytes "${hex}")
  string(APPEND body "\n// scripts/${name}.js\ninline constexpr std::string_view ${name}{\"\"${bytes}, ${size}};\n")
endforeach()
string(APPEND body "\n}  // namespace sidecar::scripts\n")
file(WRITE ${OUTPUT}.tmp "${body}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
