# Real-mode DOS with the machine's own g++: 16-bit code (-m16, 386
# instructions with size prefixes), no C library, linked by GNU ld into an
# MZ executable (platform/dos/mz.ld).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# -mregparm=3: the first three arguments in EAX, EDX, ECX (about 8% less
# code than on the stack); every object of a program is built with it, and
# the assembly that takes its argument on the stack says regparm(0).
# -freg-struct-return: a record of up to eight bytes (a far pointer, a DOS
# call's result) comes back in EAX (and EDX), not through memory; no
# assembly returns a record.
set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pic \
-fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-stack-protector \
-ffunction-sections -fdata-sections -mregparm=3 -freg-struct-return")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-Os")
set(CMAKE_CXX_FLAGS_DEBUG_INIT "-Os")
set(CMAKE_CXX_FLAGS_MINSIZEREL_INIT "-Os")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO_INIT "-Os")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib")
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE MinSizeRel CACHE STRING "")
endif()
