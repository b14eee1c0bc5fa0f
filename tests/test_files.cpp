// The file helpers of the tests, which every platform's tests use: see
// test_util.h.
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#if defined(_WIN32)
#include <process.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include "test_util.h"

namespace fs = std::filesystem;

namespace vk::test {

namespace {

constexpr std::string_view kProcessFolderPrefix = "veskarune-tests-";

int ProcessId() {
#if defined(_WIN32)
  return _getpid();
#else
  return static_cast<int>(::getpid());
#endif
}

// Removes the folders of test processes that died without removing their
// own (killed at a timeout, say): without this, repeated interrupted runs
// fill the disk with their logs. A folder whose process lives, or may
// (another user's), is left.
void RemoveFoldersOfDeadProcesses(const fs::path& temp) {
#if !defined(_WIN32)
  std::error_code error;
  for (fs::directory_iterator it(temp, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(kProcessFolderPrefix)) continue;
    const std::string digits = name.substr(kProcessFolderPrefix.size());
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    const long pid = std::strtol(digits.c_str(), nullptr, 10);
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
#else
  (void)temp;
#endif
}

}  // namespace

const std::string& ProcessFolder() {
  // Never destroyed: the removal at exit runs after the destructors of
  // the statics made before it was registered, this one's among them.
  static const std::string* const folder = [] {
    const fs::path temp = fs::temp_directory_path();
    RemoveFoldersOfDeadProcesses(temp);
    const fs::path path = temp / (std::string(kProcessFolderPrefix) + std::to_string(ProcessId()));
    // One left by an earlier process of this same number is not ours.
    std::error_code ignored;
    fs::remove_all(path, ignored);
    if (!fs::create_directory(path)) throw std::runtime_error("no folder could be made at " + path.string());
    // Entered by anyone, read by us alone: a run as another user reaches
    // its own folder inside by name.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    std::atexit([] {
      std::error_code ignored_at_exit;
      fs::remove_all(ProcessFolder(), ignored_at_exit);
    });
    return new std::string(path.string());
  }();
  return *folder;
}

TempDir::TempDir() {
  previous_ = fs::current_path().string();
  // A new folder of our own: create_directory fails where one stands.
  std::random_device random;
  for (int attempt = 0; path_.empty(); ++attempt) {
    if (attempt == 100) throw std::runtime_error("no temporary folder could be made");
    const fs::path candidate = fs::path(ProcessFolder()) / ("veskarune-test-" + std::to_string(random()));
    if (!fs::create_directory(candidate)) continue;
    fs::permissions(candidate, fs::perms::owner_all);  // as mkdtemp makes it: ours alone
    path_ = candidate.string();
  }
  fs::current_path(path_);
}

TempDir::~TempDir() {
  fs::current_path(previous_);
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  // Read in blocks into a string sized once where the size is known: the
  // sort tests read files of megabytes many times, and the sanitizers pay
  // for every byte copied.
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  std::error_code no_size;
  const uintmax_t size = fs::file_size(path, no_size);
  if (!no_size) bytes.reserve(static_cast<size_t>(size));
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<size_t>(in.gcount()));
  return bytes;
}

bool FileExists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

std::vector<std::string> FilesBelow(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    std::string name = entry.path().lexically_relative(dir).string();
    if (entry.is_directory() && !entry.is_symlink()) name += "/";
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string CrLf(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) text.append(line).append("\r\n");
  return text;
}

std::string Gzip(const std::string& text) {
  z_stream stream = {};
  deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

void WriteGzipped(const std::string& path, const std::vector<Repeated>& parts) {
  if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  z_stream stream = {};
  deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string chunk, packed(1 << 16, '\0');
  auto deflate_all = [&](const std::string& in, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    do {
      stream.next_out = reinterpret_cast<Bytef*>(packed.data());
      stream.avail_out = static_cast<uInt>(packed.size());
      deflate(&stream, flush);
      out.write(packed.data(), static_cast<std::streamsize>(packed.size() - stream.avail_out));
    } while (stream.avail_out == 0);
  };
  for (const Repeated& part : parts) {
    // A megabyte or more at a time.
    const uint64_t per_chunk = std::max<uint64_t>(1, (uint64_t{1} << 20) / std::max<size_t>(1, part.text.size()));
    for (uint64_t done = 0; done < part.times;) {
      const uint64_t n = std::min(per_chunk, part.times - done);
      chunk.clear();
      for (uint64_t k = 0; k < n; ++k) chunk += part.text;
      deflate_all(chunk, Z_NO_FLUSH);
      done += n;
    }
  }
  deflate_all({}, Z_FINISH);
  deflateEnd(&stream);
}

}  // namespace vk::test
