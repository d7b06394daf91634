# Debian's build flags (dpkg-buildflags, package dpkg-dev), hardening included:
# the program may be given CAP_SYS_RAWIO, so it is built as Debian would
# build it, with fortified calls, stack protector, full RELRO and PIE.
# Sanitizer and fuzz builds keep their own instrumentation instead.
option(ACHSPROBE_DEBIAN_FLAGS "Build with Debian's build and hardening flags (dpkg-buildflags)" ON)
if(NOT ACHSPROBE_DEBIAN_FLAGS OR ACHSPROBE_SANITIZE OR ACHSPROBE_FUZZ)
  return()
endif()
find_program(ACHSPROBE_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT ACHSPROBE_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "dpkg-buildflags not found: install the Debian package dpkg-dev, or configure with -DACHSPROBE_DEBIAN_FLAGS=OFF.")
endif()
# hardening=+all adds BIND_NOW (-z now), which Debian 12 leaves out by default.
foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${ACHSPROBE_DPKG_BUILDFLAGS} --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE ACHSPROBE_DEB_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()
string(APPEND CMAKE_C_FLAGS " ${ACHSPROBE_DEB_CPPFLAGS} ${ACHSPROBE_DEB_CFLAGS}")
string(APPEND CMAKE_CXX_FLAGS " ${ACHSPROBE_DEB_CPPFLAGS} ${ACHSPROBE_DEB_CXXFLAGS}")
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${ACHSPROBE_DEB_LDFLAGS}")
endforeach()
