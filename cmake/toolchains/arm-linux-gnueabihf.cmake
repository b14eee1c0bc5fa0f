# Linux on 32-bit ARM with hardware floating point: Raspberry Pi OS 32-bit.
# Built with Debian's cross compiler (g++-arm-linux-gnueabihf) against that
# architecture's multiarch libraries; the tests run under qemu-user,
# through CMake's emulator.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(VK_TRIPLET arm-linux-gnueabihf)
set(VK_QEMU arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
