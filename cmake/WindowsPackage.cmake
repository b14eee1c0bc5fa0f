# The Windows zip: cpack in the build directory makes
# veskarune-<version>-windows-x64.zip. Its files stand at its top, with no
# folder around them, so that unpacked into C:\Veskarune the program is
# C:\Veskarune\veskarune.exe, as the README and the Task Scheduler examples
# say: the program, the README, the manual as a page (mandoc, from
# docs/veskarune.1: its examples keep their columns), the sample BBS
# directory and the Task Scheduler examples.
install(TARGETS veskarune RUNTIME DESTINATION .)
find_program(VESKARUNE_MANDOC mandoc)
if(VESKARUNE_MANDOC)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/veskarune.html
    COMMAND ${VESKARUNE_MANDOC} -Thtml ${PROJECT_SOURCE_DIR}/docs/veskarune.1 > ${PROJECT_BINARY_DIR}/veskarune.html
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/veskarune.1
    VERBATIM)
  add_custom_target(manual_page ALL DEPENDS ${PROJECT_BINARY_DIR}/veskarune.html)
  install(FILES ${PROJECT_BINARY_DIR}/veskarune.html DESTINATION .)
else()
  message(WARNING "mandoc is missing: the zip is made without the manual (run scripts/setup)")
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
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
