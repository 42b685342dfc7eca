# Cross-compiling for Windows with Debian's mingw-w64 (POSIX threads
# variant, for std::mutex). TESSELO_MINGW_TRIPLET names the target:
# x86_64-w64-mingw32 (64 bit, the default) or i686-w64-mingw32 (32 bit).
#
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=$PWD/cmake/mingw-w64.cmake \
#       -DTESSELO_MINGW_TRIPLET=i686-w64-mingw32
set(TESSELO_MINGW_TRIPLET "x86_64-w64-mingw32" CACHE STRING
  "The mingw-w64 target: x86_64-w64-mingw32 or i686-w64-mingw32")
if(NOT TESSELO_MINGW_TRIPLET MATCHES "^(x86_64|i686)-w64-mingw32$")
  message(FATAL_ERROR "TESSELO_MINGW_TRIPLET is \"${TESSELO_MINGW_TRIPLET}\"; "
    "it takes x86_64-w64-mingw32 or i686-w64-mingw32")
endif()
# The checks CMake compiles in projects of their own read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESSELO_MINGW_TRIPLET)
string(REGEX REPLACE "-.*" "" processor "${TESSELO_MINGW_TRIPLET}")

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${processor})
set(CMAKE_C_COMPILER ${TESSELO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSELO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSELO_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TESSELO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
