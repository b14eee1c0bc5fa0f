#include "run/output_paths.h"

#include "io/file_facts.h"
#include "io/folders.h"
#include "run/run_state.h"

namespace vk {

namespace {

// The file at a name itself: a link there is not followed. The report and
// the working files are never used through links.
std::optional<FileIdentity> IdentityAtName(const std::string& name) {
  std::optional<FileFacts> facts = FactsAtName(name);
  if (!facts) return std::nullopt;
  return facts->identity;
}

// The working directory's absolute path, ending with a separator.
std::string WorkingFolderWithSeparator() {
  const std::string folder = WorkingFolder();
  return folder.ends_with(VK_FOLDER_SEPARATOR) ? folder : folder + VK_FOLDER_SEPARATOR;
}

}  // namespace

Status CheckOutputPath(const std::string& path, const std::vector<std::string>& logs) {
  const std::string resolved = ResolvedPath(path);
  // The path as the system opens it: /dev/stdout, /dev/fd/N and
  // /proc/self/fd/N lead to what the descriptor holds (a pipe or a
  // terminal too), which no chain of names read by hand can reach.
  if (std::optional<FileFacts> opened = FactsOf(path); opened && opened->kind == FileKind::kOther) {
    return Status::Failure("that is not a regular file");
  }
  std::optional<FileIdentity> identity;
  if (std::optional<FileFacts> facts = FactsOf(resolved)) {
    if (facts->kind == FileKind::kDirectory) return Status::Failure("that is a directory");
    if (facts->kind != FileKind::kRegular) return Status::Failure("that is not a regular file");
    identity = facts->identity;
  }
  auto same = [&](const std::string& other, const std::optional<FileIdentity>& other_identity) {
    return SamePathName(resolved, other) || (identity && identity == other_identity);
  };
  for (const std::string& log : logs) {
    if (same(ResolvedPath(log), IdentityOf(log))) return Status::Failure("that is the log " + log);
  }
  const std::string folder = WorkingFolderWithSeparator();
  if (same(folder + kReport, IdentityAtName(kReport)))
    return Status::Failure(std::string("that is the report ") + kReport);
  for (const WorkingFile& file : kWorkingFiles) {
    if (same(folder + file.name, IdentityAtName(file.name))) {
      return Status::Failure(std::string("that is the working file ") + file.name);
    }
  }
  return Status();
}

std::vector<FileIdentity> FilesOfTheRun(const std::vector<std::string>& logs) {
  std::vector<FileIdentity> files;
  auto add = [&](const std::optional<FileIdentity>& identity) {
    if (identity) files.push_back(*identity);
  };
  for (const std::string& log : logs) add(IdentityOf(log));
  add(IdentityAtName(kReport));
  for (const WorkingFile& file : kWorkingFiles) add(IdentityAtName(file.name));
  return files;
}

}  // namespace vk
