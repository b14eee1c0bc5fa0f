# Linux on 64-bit ARM: Raspberry Pi OS 64-bit. Built with Debian's cross
# compiler (g++-aarch64-linux-gnu) against that architecture's multiarch
# libraries; the tests run under qemu-user, through CMake's emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
# The target's C library and the rest are multiarch packages under /, where
# its programs find them, so qemu needs no folder of its own (-L).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
# Debian's multiarch puts the target's libraries and their CMake files in
# /usr/lib/<architecture>, which CMake searches by the architecture above;
# programs (qemu, sqlite3, faketime) are the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
