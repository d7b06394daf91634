# What the mingw-w64 toolchain files share; ACHSPROBE_MINGW names the target
# triplet. The posix-threads compilers, so that std::thread and std::mutex work.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${ACHSPROBE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ACHSPROBE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ACHSPROBE_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ACHSPROBE_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# CTest starts every test executable through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${ACHSPROBE_WINE})
