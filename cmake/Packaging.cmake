# What `cmake --install` puts where, and the Debian package of it: cpack -G
# DEB in the build directory. Everything a user reads beside the program
# goes to /usr/share/doc/veskarune: the README, the copyright and the
# changelog Debian asks for, the sample BBS directory and a systemd service
# and timer to copy.
include(GNUInstallDirs)
set(VESKARUNE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/veskarune)

install(TARGETS veskarune RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian wants the manual and the changelog compressed, without a name or
# time stamp in the gzip header so that a rebuild gives the same bytes.
function(vk_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()
vk_gzip(${PROJECT_SOURCE_DIR}/docs/veskarune.1 ${PROJECT_BINARY_DIR}/veskarune.1.gz)
vk_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_target(compressed_docs ALL
  DEPENDS ${PROJECT_BINARY_DIR}/veskarune.1.gz ${PROJECT_BINARY_DIR}/changelog.gz)

install(FILES ${PROJECT_BINARY_DIR}/veskarune.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz packaging/copyright README.md DESTINATION ${VESKARUNE_DOC_DIR})
# The README shows the pages by these paths.
install(FILES docs/month.png docs/page.png DESTINATION ${VESKARUNE_DOC_DIR}/docs)
install(DIRECTORY examples/bbs DESTINATION ${VESKARUNE_DOC_DIR}/examples)
install(FILES examples/systemd/veskarune.service examples/systemd/veskarune.timer
  DESTINATION ${VESKARUNE_DOC_DIR}/examples)

set(CPACK_PACKAGE_NAME veskarune)
set(CPACK_PACKAGE_VERSION ${VESKARUNE_VERSION})
set(CPACK_PACKAGE_VENDOR "Veskarune")
set(CPACK_PACKAGE_CONTACT "Veskarune maintainers <maintainers@veskarune.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "Veskarune reads the mail utility's log of a bulletin board system that
exchanges echomail, finds the first session of a chosen day, and counts
from there to the end of the log the messages imported, exported and
duplicated per echo, and the unknown inbound files. It writes a
fixed-layout report to post to the echoes and prints four summary lines.
.
It reads rotated and gzip-compressed logs as one, exports the figures by
echo and by day as JSON and CSV, keeps the days in a SQLite history that
outlives the log, and writes a self-contained HTML page of them. It runs
from cron or a systemd timer; examples are in /usr/share/doc/veskarune.")
set(CPACK_DEBIAN_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debian's name for the architecture the program is built for: the build
# machine's, or the Raspberry Pi's when cross-compiled.
if(CMAKE_CROSSCOMPILING)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(VESKARUNE_DEB_ARCHITECTURE arm64)
  elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "arm")
    set(VESKARUNE_DEB_ARCHITECTURE armhf)
  else()
    message(FATAL_ERROR "no Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
else()
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE VESKARUNE_DEB_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VESKARUNE_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
