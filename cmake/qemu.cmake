# qemu_user(VAR PROCESSOR): in VAR, the name of qemu-user's program that runs
# what is built for PROCESSOR, named as the first part of a GNU triple names
# it (powerpc64le) or as CMAKE_SYSTEM_PROCESSOR and uname -m do (ppc64le);
# empty where qemu-user has none. qemu-user names most processors as GNU
# does, and these, tried in order, its own way; it picks the MIPS release 6
# processor from the program's own header.
#
#	cmake -DPROCESSOR=powerpc64 -P cmake/qemu.cmake
#
# prints the name for one processor.
function(qemu_user var processor)
  set(name qemu-${processor})
  foreach(rule IN ITEMS
      "i[3-6]86=i386" "amd64|AMD64=x86_64" "arm64=aarch64" "arm.*=arm"
      "powerpc64le|ppc64el=ppc64le" "powerpc64=ppc64" "powerpc=ppc"
      "mipsisa32r6=mips" "mipsisa32r6el=mipsel" "mipsisa64r6=mips64" "mipsisa64r6el=mips64el"
      "arc=")
    string(REGEX MATCH "^(.*)=(.*)$" _ "${rule}")
    set(qemu ${CMAKE_MATCH_2})
    if(processor MATCHES "^(${CMAKE_MATCH_1})$")
      if(qemu)
        set(name qemu-${qemu})
      else()
        set(name "")
      endif()
      break()
    endif()
  endforeach()
  set(${var} "${name}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  qemu_user(name "${PROCESSOR}")
  message("${name}")
endif()
