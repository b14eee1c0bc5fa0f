# What every Debian cross target shares, for the toolchain file that sets
# VK_TRIPLET (the GNU triplet, as Debian's compiler packages name it) and
# VK_QEMU (qemu-user's name for the processor) before including this: the
# cross compiler, that architecture's multiarch libraries and the emulator
# its tests run under.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_LIBRARY_ARCHITECTURE ${VK_TRIPLET})
set(CMAKE_CXX_COMPILER ${VK_TRIPLET}-g++)
set(CMAKE_C_COMPILER ${VK_TRIPLET}-gcc)
# The target's C library and the rest are multiarch packages under /, where
# its programs find them, so qemu needs no folder of its own (-L).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${VK_QEMU}-static)
# Debian's multiarch puts the target's libraries and their CMake files in
# /usr/lib/<triplet>, which CMake searches by the architecture above;
# programs (qemu, sqlite3, faketime) are the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
