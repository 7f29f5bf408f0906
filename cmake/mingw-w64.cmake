# Cross build of static Windows executables with Debian's mingw-w64 compiler.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
# C for GoogleTest, whose project enables it.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The executables run under Wine on the build machine, in an address space
# laid out without randomisation. Debian's Wine starts without a preloader,
# so nothing keeps the heap of its loader, placed at random within 1 GiB above
# it, off the page that Wine must map at the fixed address 0x7FFE0000: about
# one start in 3000 fails there, with exit code 1 before the program runs.
set(CMAKE_CROSSCOMPILING_EMULATOR setarch -R wine)
