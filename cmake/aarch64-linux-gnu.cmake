# Cross build for AArch64 Linux with Debian's cross toolchain (g++-aarch64-linux-gnu, libstdc++)
# against the arm64 libraries of Debian's multi-arch packages; programs run under qemu-user.
# Debian's arm64 libc++ packages cannot be installed beside the build machine's, so this tree
# uses libstdc++, as the bench tree does (the libc++-only layout checks are inactive).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Only the target's libraries, never the build machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
find_program(QUORVEL_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVEL_QEMU_AARCH64};-L;/)
