# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening flags of a Debian build, asked from dpkg-buildflags when it is
# there (with every hardening feature on), else the same set written out:
# stack protector, format checks, fortified C library calls, read-only
# relocations bound at start-up. Optimisation and debug flags stay with the
# build type. Fortified calls need an optimising build and are left to the
# sanitizers' own checks in a sanitizer build.
option(LEAKCORR_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)
if(NOT LEAKCORR_HARDENING)
  return()
endif()

function(leakcorr_buildflags out variable fallback)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  set(flags "${fallback}")
  if(DPKG_BUILDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${variable}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
      set(flags "${fallback}")
    endif()
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags INCLUDE REGEX "^(-fstack-protector.*|-fstack-clash-protection|-fcf-protection.*|-Wformat.*|-Werror=format-security|-D_FORTIFY_SOURCE=.*|-Wl,-z,.*)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

leakcorr_buildflags(harden_compile CXXFLAGS "-fstack-protector-strong -Wformat -Werror=format-security")
leakcorr_buildflags(harden_defines CPPFLAGS "-D_FORTIFY_SOURCE=2")
leakcorr_buildflags(harden_link LDFLAGS "-Wl,-z,relro -Wl,-z,now")
add_compile_options(${harden_compile})
string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
set(optimised_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}")
if(NOT LEAKCORR_SANITIZE AND NOT LEAKCORR_BUILD_FUZZ AND optimised_flags MATCHES "-O[1-3sz]")
  add_compile_options(${harden_defines})
endif()
add_link_options(${harden_link})
