# qemu_user(VAR PROCESSOR): in VAR, the name of qemu-user's program for
# PROCESSOR, named as CMAKE_SYSTEM_PROCESSOR or uname -m names it; qemu-user
# names some processors its own way (qemu-i386 runs i686, qemu-arm armv7l).
function(qemu_user var processor)
  if(processor MATCHES "^i[3-6]86$")
    set(name i386)
  elseif(processor MATCHES "^(arm64|aarch64)$")
    set(name aarch64)
  elseif(processor MATCHES "^arm")
    set(name arm)
  elseif(processor MATCHES "^(amd64|AMD64)$")
    set(name x86_64)
  elseif(processor MATCHES "^(ppc64el|powerpc64le)$")
    set(name ppc64le)
  else()
    set(name ${processor})
  endif()
  set(${var} qemu-${name} PARENT_SCOPE)
endfunction()
