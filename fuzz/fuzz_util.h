// Shared by the fuzz targets: a private working directory for each process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace vk::fuzz {

// Makes a fresh directory the working directory, once per process. It is
// removed when the process ends by exit(), as libFuzzer ends a run; after
// a finding it stays, with what the target left in it.
inline void EnterScratchDirectory() {
  static bool entered = [] {
    static std::string folder = "/tmp/veskarune-fuzz-XXXXXX";
    if (!::mkdtemp(folder.data()) || ::chdir(folder.c_str()) != 0) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    return true;
  }();
  (void)entered;
}

inline void WriteBytes(const char* path, const std::string& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The length of the well-formed UTF-8 sequence at text[i], by Unicode's
// table of well-formed byte sequences (3-7), or 0: the references' own
// decoding, written apart from the program's.
inline size_t WellFormedLength(const std::string& text, size_t i) {
  struct Row {
    unsigned char first_low, first_high, second_low, second_high;
    size_t length;
  };
  static const Row kRows[] = {
      {0x00, 0x7F, 0x00, 0xFF, 1}, {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
      {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
      {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
  };
  const auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  for (const Row& row : kRows) {
    if (at(i) < row.first_low || at(i) > row.first_high) continue;
    if (row.length == 1) return 1;
    if (i + row.length > text.size() || at(i + 1) < row.second_low || at(i + 1) > row.second_high) return 0;
    for (size_t k = 2; k < row.length; ++k) {
      if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    }
    return row.length;
  }
  return 0;
}

// `text` with each byte that is not part of a well-formed sequence as
// U+FFFD.
inline std::string WithReplacements(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t length = WellFormedLength(text, i);
    out += length ? text.substr(i, length) : "\xEF\xBF\xBD";
    i += length ? length : 1;
  }
  return out;
}

#define FUZZ_CHECK(condition)                                                        \
  do {                                                                               \
    if (!(condition)) {                                                              \
      std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                  \
    }                                                                                \
  } while (0)

}  // namespace vk::fuzz
