# The Windows build's tests: the unit tests that need no Linux process of
# their own, cross-built with GoogleTest from Debian's source of it
# (googletest) and run under wine (tests/windows/wine-run, the emulator).
# The runs of the program itself, its page and its history are checked by
# the Linux build's tests against this build's veskarune.exe: see the
# programs under test in tests/CMakeLists.txt.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest's own code, not ours: our warnings as errors stay off it.
foreach(target gtest gtest_main)
  target_compile_options(${target} PRIVATE -w)
endforeach()
include(GoogleTest)

add_library(vk_test_files STATIC test_files.cpp)
target_link_libraries(vk_test_files PUBLIC gtest PRIVATE ZLIB::ZLIB)
target_include_directories(vk_test_files PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

set(vk_test_helpers vk_test_files)
set(vk_gtest_main gtest_main)

vk_test(calendar_test calendar/calendar_test.cpp)
vk_test(figures_test figures/words_test.cpp)
vk_test(io_test io/directory_lock_test.cpp io/interrupt_test.cpp io/arguments_test.cpp io/windows/console_text_test.cpp
  io/windows/replace_file_test.cpp io/windows/folder_mutex_test.cpp)
# A run of the program meets a folder mutex held by a Windows process,
# which only a test built here can hold: io_test starts the program.
target_compile_definitions(io_test PRIVATE VESKARUNE_PROGRAM="$<TARGET_FILE:veskarune>")
add_dependencies(io_test veskarune)
vk_test(simd_test simd/level_test.cpp simd/byte_search_test.cpp)
vk_test(sort_test sort/line_order_test.cpp sort/line_sort_test.cpp)
vk_test(logscan_test logscan/logscan_test.cpp logscan/days_test.cpp logscan/log_order_test.cpp logscan/line_fold_test.cpp)
vk_test(tally_test tally/rows_test.cpp tally/counts_test.cpp tally/merge_test.cpp)
vk_test(report_test report/report_test.cpp)
vk_test(command_line_test sequence/command_line_test.cpp)
vk_test(export_test export/export_test.cpp)
target_link_libraries(export_test PRIVATE nlohmann_json::nlohmann_json)
vk_test(page_unit_test page/html_text_test.cpp page/charts_test.cpp)
vk_test(history_unit_test history/recording_faults_test.cpp history/guarded_vfs_test.cpp)
target_link_libraries(history_unit_test PRIVATE SQLite::SQLite3)

# The zip a sysop unpacks, made and used: see zip_test.sh.
add_test(NAME WindowsZip.HoldsTheProgramItsPapersAndTheSample
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/zip_test.sh ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR}
          ${PROJECT_SOURCE_DIR})

# Error texts in the console's code page: wine's console has one only on a
# terminal, which script(1) gives the test here.
find_program(VESKARUNE_SCRIPT script REQUIRED)
add_test(NAME WindowsConsole.ErrorTextsOnATerminal
  COMMAND ${VESKARUNE_SCRIPT} -qec "'${CMAKE_CROSSCOMPILING_EMULATOR}' '$<TARGET_FILE:io_test>' --gtest_filter=ConsoleText.*"
          /dev/null)
set_tests_properties(WindowsConsole.ErrorTextsOnATerminal PROPERTIES ENVIRONMENT VESKARUNE_ON_A_TERMINAL=1)
