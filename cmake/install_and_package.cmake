# What `cmake --install` puts where, and the release archive CPack makes of it.
#
# Windows (the archive, one folder): the two programs, README.md and the
# client developer's documents under docs/, side by side. Elsewhere: the
# usual bin/ and share/doc/ places.
if(WIN32)
  set(SIDECAR_INSTALL_BINDIR .)
  set(SIDECAR_INSTALL_DOCDIR .)
else()
  include(GNUInstallDirs)
  set(SIDECAR_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(SIDECAR_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/illustrator-sidecar)
endif()

install(TARGETS illustrator-sidecar illustrator-standin RUNTIME DESTINATION ${SIDECAR_INSTALL_BINDIR})
install(FILES README.md DESTINATION ${SIDECAR_INSTALL_DOCDIR})
install(FILES docs/protocol.md docs/standin.md DESTINATION ${SIDECAR_INSTALL_DOCDIR}/docs)
# The field check, for the person beside a real Illustrator, and its guide.
install(TARGETS illustrator-sidecar-check RUNTIME DESTINATION ${SIDECAR_INSTALL_BINDIR})
install(FILES docs/field-check.md DESTINATION ${SIDECAR_INSTALL_DOCDIR}/docs)
# The picture that README.md and docs/protocol.md show.
install(FILES docs/images/book_fair.png DESTINATION ${SIDECAR_INSTALL_DOCDIR}/docs/images)

set(CPACK_PACKAGE_NAME illustrator-sidecar)
set(CPACK_PACKAGE_VENDOR illustrator-sidecar)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Reads and corrects the text of the document open in Illustrator, for a spell checker")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
# The programs are built with debug information; what ships is stripped.
set(CPACK_STRIP_FILES TRUE)
# <archive>.sha256 beside the archive, in the format `sha256sum -c` reads.
set(CPACK_PACKAGE_CHECKSUM SHA256)
if(WIN32)
  string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" architecture)
  if(architecture MATCHES "^(x86_64|amd64)$")
    set(architecture x64)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME illustrator-sidecar-${PROJECT_VERSION}-windows-${architecture})
else()
  set(CPACK_GENERATOR TGZ)
endif()
include(CPack)
