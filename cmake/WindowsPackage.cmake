# The Windows zip: cpack in the build directory makes
# veskarune-<version>-windows-x64.zip, one folder holding the program, the
# README, the manual as a page (groff, from docs/veskarune.1), the sample
# BBS directory and the Task Scheduler examples.
install(TARGETS veskarune RUNTIME DESTINATION .)
find_program(VESKARUNE_GROFF groff)
if(VESKARUNE_GROFF)
  # groff's own date stamp left out, so that a rebuild gives the same page.
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/veskarune.html
    COMMAND ${VESKARUNE_GROFF} -mandoc -Thtml ${PROJECT_SOURCE_DIR}/docs/veskarune.1
            | sed "/^<!-- CreationDate: /d" > ${PROJECT_BINARY_DIR}/veskarune.html
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/veskarune.1
    VERBATIM)
  add_custom_target(manual_page ALL DEPENDS ${PROJECT_BINARY_DIR}/veskarune.html)
  install(FILES ${PROJECT_BINARY_DIR}/veskarune.html DESTINATION .)
else()
  message(WARNING "groff is missing: the zip is made without the manual (run scripts/setup)")
endif()
install(FILES README.md DESTINATION .)
install(FILES docs/month.png docs/page.png DESTINATION docs)
install(DIRECTORY examples/bbs DESTINATION examples)
install(FILES examples/windows/schtasks.txt examples/windows/veskarune-task.xml
  DESTINATION examples/task-scheduler)

set(CPACK_PACKAGE_NAME veskarune)
set(CPACK_PACKAGE_VERSION ${VESKARUNE_VERSION})
set(CPACK_PACKAGE_FILE_NAME veskarune-${VESKARUNE_VERSION}-windows-x64)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
include(CPack)
