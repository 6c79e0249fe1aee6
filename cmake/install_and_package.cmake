# What `cmake --install` puts where, and the release archive CPack makes of it.
#
# Windows (the archive, one folder): the two programs, README.md, LICENSE and
# NOTICES.md side by side, with the documents, the stand-in's sample documents
# and the sample clients in the folders they have in the source tree.
# Elsewhere: the usual bin/ and share/doc/ places.
if(WIN32)
  set(SIDECAR_INSTALL_BINDIR .)
  set(SIDECAR_INSTALL_DOCDIR .)
else()
  include(GNUInstallDirs)
  set(SIDECAR_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(SIDECAR_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/illustrator-sidecar)
endif()

install(TARGETS illustrator-sidecar RUNTIME DESTINATION ${SIDECAR_INSTALL_BINDIR})
if(SIDECAR_BUILD_STANDIN)
  install(TARGETS illustrator-standin RUNTIME DESTINATION ${SIDECAR_INSTALL_BINDIR})
endif()
install(FILES README.md CHANGELOG.md LICENSE NOTICES.md DESTINATION ${SIDECAR_INSTALL_DOCDIR})
# Every document README.md links to, with the pictures they show; the links
# keep the source tree's layout, so they resolve in the installed tree too.
file(GLOB SIDECAR_DOCUMENTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${SIDECAR_DOCUMENTS} docs/protocol.schema.json DESTINATION ${SIDECAR_INSTALL_DOCDIR}/docs)
install(DIRECTORY docs/images DESTINATION ${SIDECAR_INSTALL_DOCDIR}/docs)
# The documents the stand-in opens, and the sample clients.
if(SIDECAR_BUILD_STANDIN)
  install(DIRECTORY standin/samples DESTINATION ${SIDECAR_INSTALL_DOCDIR}/standin
          FILES_MATCHING PATTERN "*.json")
endif()
install(FILES examples/README.md DESTINATION ${SIDECAR_INSTALL_DOCDIR}/examples)
install(DIRECTORY examples/csharp DESTINATION ${SIDECAR_INSTALL_DOCDIR}/examples
        FILES_MATCHING PATTERN "*.cs" PATTERN "*.md")
install(DIRECTORY examples/node DESTINATION ${SIDECAR_INSTALL_DOCDIR}/examples
        FILES_MATCHING PATTERN "*.js" PATTERN "*.ts" PATTERN "*.json" PATTERN "*.md")
install(FILES examples/python/sidecar_client.py DESTINATION ${SIDECAR_INSTALL_DOCDIR}/examples/python)
# The field check, for the person beside a real Illustrator; its guide,
# docs/field-check.md, is among the documents above.
if(SIDECAR_BUILD_FIELDCHECK)
  install(TARGETS illustrator-sidecar-check RUNTIME DESTINATION ${SIDECAR_INSTALL_BINDIR})
endif()

set(CPACK_PACKAGE_NAME illustrator-sidecar)
set(CPACK_PACKAGE_VENDOR illustrator-sidecar)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Reads and corrects the text of the document open in Illustrator, for a spell checker")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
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
