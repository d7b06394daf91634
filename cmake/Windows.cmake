# The Windows build, so far: the engine, the port layer (through inpout32.dll),
# the trace, the resources and the framework's parts that need no window
# system, with their tests. No Qt on Windows.
enable_language(RC)

# Executables that need no DLL of the compiler's beside them.
add_link_options(-static)

add_subdirectory(jog)
add_subdirectory(figures)
add_subdirectory(platform/port)
add_subdirectory(platform/scope)
add_subdirectory(res)

# From platform/framework, whose own list builds the Qt backend.
add_library(afxres STATIC platform/framework/ResourceFile.cpp)
target_include_directories(afxres PUBLIC ${PROJECT_SOURCE_DIR})
add_library(unsignedtext STATIC platform/framework/UnsignedText.cpp)
target_include_directories(unsignedtext PUBLIC ${PROJECT_SOURCE_DIR})

if(ACHSPROBE_TESTS)
  enable_testing()
  add_subdirectory(tests)
endif()
