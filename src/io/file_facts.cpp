// What every platform shares of looking at files.
#include "io/file_facts.h"

namespace vk {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  std::optional<FileFacts> facts = FactsOf(path);
  if (!facts) return std::nullopt;
  return facts->identity;
}

}  // namespace vk
