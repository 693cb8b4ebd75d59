# heun built against musl, with the system's g++:
#
#	cmake -S . -B build/musl --toolchain cmake/musl.cmake
#
# Debian packages musl's C library (musl-dev) but no C++ toolchain for it.
# heun needs only the C library, so g++ builds against musl through a specs
# file: every compile, and -E, reads libstdc++'s headers, then musl's, then
# GCC's own, and no glibc header (the directories go in *cc1, which g++
# passes on a compile and on -E alike, where *cpp_options is read on -E
# alone); the program is linked statically with musl's start files and
# libc. libstdc++'s headers, configured for glibc, ask __GLIBC_PREREQ,
# which is answered 0. The specs file is written into the build tree, so
# that the tree builds again later. HEUN_LIBC says musl, and configuring
# stops where a program built so still sees glibc's headers.

set(CMAKE_CXX_COMPILER g++)

cmake_host_system_information(RESULT musl_arch QUERY OS_PLATFORM)
set(musl_lib /usr/lib/${musl_arch}-linux-musl)
set(musl_include /usr/include/${musl_arch}-linux-musl)
if(NOT EXISTS ${musl_lib}/libc.a OR NOT EXISTS ${musl_include}/stdio.h)
  message(FATAL_ERROR "musl for ${musl_arch} not found in ${musl_lib} (Debian: apt-get install musl-dev)")
endif()

# libstdc++'s own header directories, from g++'s search list, go first.
execute_process(COMMAND g++ -xc++ -E -v -
  INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE musl_search RESULT_VARIABLE musl_status)
if(NOT musl_status EQUAL 0)
  message(FATAL_ERROR "g++ could not list its header search path:\n${musl_search}")
endif()
string(REGEX MATCH "#include <\\.\\.\\.> search starts here:\n(.*)\nEnd of search list" _ "${musl_search}")
string(REPLACE "\n" ";" musl_dirs "${CMAKE_MATCH_1}")
set(musl_cxx_includes "")
foreach(dir IN LISTS musl_dirs)
  string(STRIP "${dir}" dir)
  if(dir MATCHES "/c\\+\\+/")
    string(APPEND musl_cxx_includes " -isystem ${dir}")
  endif()
endforeach()
if(NOT musl_cxx_includes)
  message(FATAL_ERROR "no libstdc++ headers in g++'s search path:\n${musl_search}")
endif()

execute_process(COMMAND g++ -print-file-name=include
  OUTPUT_VARIABLE musl_gcc_include OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND g++ -print-file-name=libstdc++.a
  OUTPUT_VARIABLE musl_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(musl_gcc_lib "${musl_libstdcxx}" DIRECTORY)

set(musl_specs ${CMAKE_BINARY_DIR}/musl.specs)
file(CONFIGURE OUTPUT ${musl_specs} CONTENT [[
%rename cc1 old_cc1

*cc1:
%(old_cc1) -nostdinc${musl_cxx_includes} -isystem ${musl_include} -isystem ${musl_gcc_include} -D__GLIBC_PREREQ(major,minor)=0

*link_libgcc:
-L${musl_lib} -L${musl_gcc_lib}

*libgcc:
libgcc.a%s %:if-exists(libgcc_eh.a%s)

*startfile:
${musl_lib}/crt1.o ${musl_lib}/crti.o crtbeginT.o%s

*endfile:
crtend.o%s ${musl_lib}/crtn.o

*link:
-nostdlib -static
]])

# Quoted, since the build tree's path may hold a space.
set(CMAKE_CXX_FLAGS_INIT "\"-specs=${musl_specs}\"")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# What heun is built against, which CMakeLists.txt holds the compiler to.
set(HEUN_LIBC musl CACHE STRING "The C library heun is built against")
