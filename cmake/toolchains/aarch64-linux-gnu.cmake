# Linux on 64-bit ARM: Raspberry Pi OS 64-bit. Built with Debian's cross
# compiler (g++-aarch64-linux-gnu) against that architecture's multiarch
# libraries; the tests run under qemu-user, through CMake's emulator.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VK_TRIPLET aarch64-linux-gnu)
set(VK_QEMU aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
