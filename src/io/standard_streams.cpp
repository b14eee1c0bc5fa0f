// What every platform shares of the standard streams.
#include "io/standard_streams.h"

namespace vk {

bool FlushedWithoutError(std::FILE* stream) { return std::fflush(stream) == 0 && !std::ferror(stream); }

}  // namespace vk
