# Finds Duktape's sources: the stand-in compiles the engine from them for
# whatever platform it is built for, so a library that a system may ship for
# its own is not what is looked for (Debian's duktape-dev ships both, the
# sources in /usr/share/duktape). To use others, set Duktape_ROOT to the
# prefix they are installed under, or Duktape_SOURCE_DIR to their folder.
#
# Sets Duktape_FOUND, Duktape_VERSION, and Duktape_SOURCE_DIR: the folder of
# duktape.c, duktape.h and the duk_config.h they were made with.
find_path(Duktape_SOURCE_DIR NAMES duktape.c
          PATH_SUFFIXES share/duktape duktape
          DOC "Folder of Duktape's duktape.c, duktape.h and duk_config.h"
          # Sources serve any target: a cross build looks outside its sysroot too.
          CMAKE_FIND_ROOT_PATH_BOTH)

if(Duktape_SOURCE_DIR AND EXISTS ${Duktape_SOURCE_DIR}/duktape.h)
  # DUK_VERSION is major * 10000 + minor * 100 + patch.
  file(STRINGS ${Duktape_SOURCE_DIR}/duktape.h version_line REGEX "^#define DUK_VERSION +[0-9]+L")
  if(version_line MATCHES "([0-9]+)L$")
    math(EXPR major "${CMAKE_MATCH_1} / 10000")
    math(EXPR minor "${CMAKE_MATCH_1} / 100 % 100")
    math(EXPR patch "${CMAKE_MATCH_1} % 100")
    set(Duktape_VERSION ${major}.${minor}.${patch})
  endif()
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(
  Duktape REQUIRED_VARS Duktape_SOURCE_DIR VERSION_VAR Duktape_VERSION
  REASON_FAILURE_MESSAGE "the stand-in needs Duktape's sources: install duktape-dev, set \
Duktape_ROOT or Duktape_SOURCE_DIR, or leave the stand-in out (SIDECAR_BUILD_STANDIN=OFF)")
