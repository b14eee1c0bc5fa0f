// On Windows the process heap already takes a block this large straight
// from the system (VirtualAlloc) and gives it back when freed, which is
// what the other systems' operator new does by hand: the program keeps the
// standard operator new here.
#include "io/huge_page_operator_new.h"

namespace vk {

size_t LargeBlocksInUse() { return 0; }

}  // namespace vk
