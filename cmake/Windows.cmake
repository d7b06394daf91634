# The Windows build: the engine, the port layer (through inpout32.dll), the
# trace, the resources, the framework over its Win32 backend, the dialogs and
# Achsprobe.exe, with their tests. No Qt on Windows.
enable_language(RC)

# Executables that need no DLL of the compiler's beside them.
add_link_options(-static)

add_subdirectory(jog)
add_subdirectory(figures)
add_subdirectory(platform/port)
add_subdirectory(platform/scope)
add_subdirectory(res)
add_subdirectory(cli)

add_subdirectory(platform/framework)
add_subdirectory(ui)
add_subdirectory(app)
# The field reader alone, for its test.
add_library(unsignedtext STATIC platform/framework/UnsignedText.cpp)
target_include_directories(unsignedtext PUBLIC ${PROJECT_SOURCE_DIR})

# The program: the dialogs over the Win32 backend, their templates and icon
# as the system's own resources.
add_executable(achsprobe WIN32 main_windows.cpp ui/TheApp.cpp $<TARGET_OBJECTS:resources_coff>)
set_target_properties(achsprobe PROPERTIES OUTPUT_NAME Achsprobe)
# The engine before the port layer: the port layer defines its WritePortByte.
target_link_libraries(achsprobe PRIVATE cli app ui framework_win32 scope jog port_win32)

if(ACHSPROBE_TESTS)
  enable_testing()
  add_subdirectory(tests)
endif()

# The release zip: cpack -G ZIP in the 32-bit build folder, after building
# the program (tools/package.sh windows). The stripped program, its licence,
# the runtime's licence and what to put beside it, in German and English
# (UTF-8 with a byte-order mark, which every Notepad reads as such).
# The port library is its publisher's to give out: it is not in the zip.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ACHSPROBE_ZIP_SYSTEM win64-test)
  set(ACHSPROBE_INPOUT inpoutx64.dll)
  set(ACHSPROBE_INPOUT_BITS 64)
  set(ACHSPROBE_INPOUT_FOLDER x64)
  set(ACHSPROBE_MINGW_DOC mingw-w64-x86-64-dev)
else()
  set(ACHSPROBE_ZIP_SYSTEM win32)
  set(ACHSPROBE_INPOUT inpout32.dll)
  set(ACHSPROBE_INPOUT_BITS 32)
  set(ACHSPROBE_INPOUT_FOLDER Win32)
  set(ACHSPROBE_MINGW_DOC mingw-w64-i686-dev)
endif()
foreach(text LIESMICH README)
  configure_file(packaging/windows/${text}.txt.in ${text}.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/${text}.txt DESTINATION .)
endforeach()
install(TARGETS achsprobe RUNTIME DESTINATION .)
# The licences with CRLF line ends too, as Notepad wants them. Linked in
# statically (-static): the runtime's notices go along.
foreach(licence "${PROJECT_SOURCE_DIR}/LICENSE;LICENSE.txt"
                "/usr/share/doc/${ACHSPROBE_MINGW_DOC}/copyright;LICENSE-mingw-w64.txt")
  list(GET licence 0 source)
  list(GET licence 1 name)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${CMAKE_BINARY_DIR}/${name} "${text}")
  install(FILES ${CMAKE_BINARY_DIR}/${name} DESTINATION .)
endforeach()
# cpack installs what is built; it need not build the tests first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Achsprobe)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Achsprobe-${PROJECT_VERSION}-${ACHSPROBE_ZIP_SYSTEM})
set(CPACK_STRIP_FILES ON)
include(CPack)
