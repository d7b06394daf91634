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
target_link_libraries(achsprobe PRIVATE app ui framework_win32 scope jog port_win32)

if(ACHSPROBE_TESTS)
  enable_testing()
  add_subdirectory(tests)
endif()
