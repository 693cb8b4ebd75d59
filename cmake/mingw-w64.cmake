# heun built for 64-bit Windows by Debian's MinGW-w64 and tested under Wine:
#
#	cmake -S . -B build/windows --toolchain cmake/mingw-w64.cmake
#
# The compiler is x86_64-w64-mingw32-g++ of g++-mingw-w64-x86-64-win32, the
# variant whose threads are Windows' own, which Debian makes the default;
# heun starts no thread, so the POSIX variant, which g++-mingw-w64-x86-64
# installs beside it, would add nothing. The program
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

# Wine maps a page of its own at a fixed address as it starts; where the
# kernel's address-space randomisation has put something there, the start
# fails ("failed to map the shared user data"), with status 1, once in
# some thousands of starts. So Wine runs through setarch -R, which turns the
# randomisation off for it alone; where setarch is missing or not allowed
# to (a container's seccomp filter may refuse the personality), Wine runs
# as it is, and configuring warns.
# The compiler's checks read this file again, in projects of their own,
# which run nothing.
get_property(mingw_checking GLOBAL PROPERTY IN_TRY_COMPILE)
find_program(mingw_wine wine NO_CMAKE_FIND_ROOT_PATH)
if(mingw_wine AND NOT mingw_checking AND NOT DEFINED CACHE{CMAKE_CROSSCOMPILING_EMULATOR})
  set(mingw_emulator ${mingw_wine})
  cmake_host_system_information(RESULT mingw_host QUERY OS_PLATFORM)
  find_program(mingw_setarch setarch NO_CMAKE_FIND_ROOT_PATH)
  set(mingw_why "setarch, of util-linux, is not installed")
  if(mingw_setarch)
    execute_process(COMMAND ${mingw_setarch} ${mingw_host} -R true
      RESULT_VARIABLE mingw_status OUTPUT_QUIET ERROR_VARIABLE mingw_why)
    if(mingw_status EQUAL 0)
      set(mingw_emulator ${mingw_setarch} ${mingw_host} -R ${mingw_wine})
    endif()
  endif()
  if(mingw_emulator STREQUAL mingw_wine)
    string(STRIP "${mingw_why}" mingw_why)
    message(WARNING "Wine runs the cases with address-space randomisation on, so one start in some thousands "
      "fails before heun.exe runs: setarch ${mingw_host} -R cannot turn it off here (${mingw_why})")
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR "${mingw_emulator}" CACHE STRING "What runs a program built for Windows here")
endif()
