# Linux on 32-bit ARM with hardware floating point: Raspberry Pi OS 32-bit.
# Built with Debian's cross compiler (g++-arm-linux-gnueabihf) against that
# architecture's multiarch libraries; the tests run under qemu-user,
# through CMake's emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
# The target's C library and the rest are multiarch packages under /, where
# its programs find them, so qemu needs no folder of its own (-L).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static)
# Debian's multiarch puts the target's libraries and their CMake files in
# /usr/lib/<architecture>, which CMake searches by the architecture above;
# programs (qemu, sqlite3, faketime) are the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
