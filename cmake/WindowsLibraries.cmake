# The libraries of the Windows program, all linked into veskarune.exe:
#   nlohmann-json  the machine's own header-only package, seen through a
#                  folder of its own: /usr/include as a whole would put the
#                  Linux C headers before MinGW's;
#   zlib           MinGW's static library (Debian: libz-mingw-w64-dev);
#   SQLite         compiled here from Debian's sqlite3 source package, whose
#                  amalgamation (sqlite3.c, sqlite3.h) scripts/setup builds.
enable_language(C)

set(VESKARUNE_NLOHMANN_JSON /usr/include/nlohmann CACHE PATH "nlohmann-json's headers (Debian: nlohmann-json3-dev)")
if(NOT EXISTS ${VESKARUNE_NLOHMANN_JSON}/json.hpp)
  message(FATAL_ERROR "${VESKARUNE_NLOHMANN_JSON}/json.hpp is missing: run scripts/setup")
endif()
set(json_include ${CMAKE_BINARY_DIR}/third_party/include)
file(MAKE_DIRECTORY ${json_include})
file(CREATE_LINK ${VESKARUNE_NLOHMANN_JSON} ${json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${json_include})

set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

set(VESKARUNE_SQLITE_SOURCE /usr/local/src/veskarune-sqlite3 CACHE PATH
    "SQLite's amalgamation, built from Debian's sqlite3 source package by scripts/setup")
if(NOT EXISTS ${VESKARUNE_SQLITE_SOURCE}/sqlite3.c)
  message(FATAL_ERROR "${VESKARUNE_SQLITE_SOURCE}/sqlite3.c is missing: run scripts/setup")
endif()
add_library(vk_sqlite3 STATIC ${VESKARUNE_SQLITE_SOURCE}/sqlite3.c)
target_include_directories(vk_sqlite3 SYSTEM PUBLIC ${VESKARUNE_SQLITE_SOURCE})
# Its own code, not ours: our warnings stay off it. The history opens a file
# of its own and needs no loadable extensions.
target_compile_options(vk_sqlite3 PRIVATE -w)
target_compile_definitions(vk_sqlite3 PRIVATE SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
add_library(SQLite::SQLite3 ALIAS vk_sqlite3)
