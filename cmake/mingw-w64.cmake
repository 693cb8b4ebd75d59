# heun built for 64-bit Windows by Debian's MinGW-w64 and tested under Wine:
#
#	cmake -S . -B build/windows --toolchain cmake/mingw-w64.cmake
#
# The compiler is g++-mingw-w64-x86-64's x86_64-w64-mingw32-g++. The program
# is linked statically, so that heun.exe needs no DLL but Windows' own
# (KERNEL32 and the C runtime, msvcrt), not the compiler's libstdc++-6,
# libgcc_s or libwinpthread-1, which a user who copies heun.exe would lack.
# Where Wine is installed it runs the cases; where it is not, no emulator is
# set, and the tests say what to install.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
find_program(mingw_wine wine NO_CMAKE_FIND_ROOT_PATH)
if(mingw_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${mingw_wine} CACHE STRING "What runs a program built for Windows here")
endif()
