# 64-bit Windows, for running the Windows tests under wine64 on a Linux host
# whose kernel runs no 32-bit programs (ia32_emulation off), where Wine cannot
# start a 32-bit one. The program itself is built 32-bit (mingw-i686.cmake).
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(ACHSPROBE_MINGW x86_64-w64-mingw32)
set(ACHSPROBE_WINE /usr/lib/wine/wine64)  # /usr/bin/wine would pick the 32-bit loader
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
