#include "io/standard_streams.h"

#include <fcntl.h>
#include <io.h>

#include "io/windows/win32.h"

namespace vk {

bool ReserveStandardDescriptors() {
  bool output_closed = false;
  for (int fd = 0; fd <= 2; ++fd) {
    // -1: no handle; -2: a handle the process was never given.
    const intptr_t handle = _get_osfhandle(fd);
    if (handle == -1 || handle == -2) {
      const int opened = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
      if (opened >= 0 && opened != fd) {
        _dup2(opened, fd);
        _close(opened);
      }
      if (fd == 1) output_closed = true;
    }
  }
  // Bytes go out as they are, as on the other systems: the run writes its
  // own CR LF, and a text-mode stream would add a CR before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The C runtime buffers standard error when it is a file or a pipe; each
  // error line must reach it at once, after the console's lines before it.
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  return output_closed;
}

// No signal ends a process for a write here: a write to a closed pipe or
// a full disk fails, and the run reports it.
void IgnoreFatalWriteSignals() {}

}  // namespace vk
