# heun built by one of Debian's cross compilers and tested through qemu-user,
# for the processor a Debian target triple names:
#
#	cmake -S . -B build/s390x-linux-gnu --toolchain cmake/debian-cross.cmake -DCROSS_TRIPLE=s390x-linux-gnu
#
# The compiler is g++-TRIPLE's TRIPLE-g++; qemu-user runs what it builds,
# finding that processor's C library under /usr/TRIPLE, where Debian's
# cross packages put it. Give CMAKE_CROSSCOMPILING_EMULATOR to run it
# otherwise: env, on a host that runs it natively (i686 on x86-64). Where
# qemu-user's program is not installed, no emulator is set, and the tests
# say what to install.

if(NOT CROSS_TRIPLE)
  message(FATAL_ERROR "set CROSS_TRIPLE to a Debian target triple, such as aarch64-linux-gnu")
endif()
# The compiler checks read this file again, in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CROSS_TRIPLE)

# The processor as the triple names it, and qemu-user's program for it.
string(REGEX MATCH "^[^-]+" cross_cpu "${CROSS_TRIPLE}")
include(${CMAKE_CURRENT_LIST_DIR}/qemu.cmake)
qemu_user(cross_qemu ${cross_cpu})

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${cross_cpu})
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
if(cross_qemu)
  find_program(cross_qemu_path ${cross_qemu} NO_CMAKE_FIND_ROOT_PATH)
endif()
if(cross_qemu_path)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${cross_qemu_path} -L /usr/${CROSS_TRIPLE}
    CACHE STRING "What runs a program built for ${cross_cpu} here")
endif()
