# 32-bit Windows, the program's own platform: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ACHSPROBE_MINGW i686-w64-mingw32)
set(ACHSPROBE_WINE wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
