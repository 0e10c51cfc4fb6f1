# DOS target, included by the top level before its folders: how every
# source is compiled (platform/dos/toolchain.cmake gives the code model),
# and the sources of the DOS run time.
set(XK_DOS_DIR ${CMAKE_CURRENT_LIST_DIR})

add_compile_definitions(XK_TARGET_DOS)
add_compile_options(-Wall -Wextra -Werror=return-type)
# Our string.h: the host's C library headers are not for 16-bit code.
include_directories(BEFORE SYSTEM ${XK_DOS_DIR}/include)
include_directories(${CMAKE_SOURCE_DIR})

# The files on the path of every output that pay most for their bytes when
# compiled for speed (-O2) rather than size, chosen with `make size` and
# ABBENCH (`make bench`) against the 48 KiB of XMSKAPPE.EXE: at 20000
# cycles the one-character anzt 132 -> 110 us for 964 bytes of XMSKAPPE
# (the registry 12 us for 396 bytes, the far accesses 5 us for 384, the
# cursor 4 us for 48, the position checks 2 us for 136). The layout's rows
# are one loop of string instructions (far_layout_dos.cpp): layout.cpp and
# anzt.cpp at -O2 would cost 384 bytes and leave the full window at 6.6 x
# REP MOVSW; left at -Os. XK_DOS_FAST (paths under the
# source tree, ";" between them, "none" for none) replaces the list for
# such a comparison. xk_dos_objects and xk_dos_exe (platform/dos) apply it
# to the sources they compile.
set(XK_DOS_FAST_DEFAULT
    a_basis/heap/registry.cpp platform/dos/far_ptr_dos.cpp platform/dos/far_layout_dos.cpp
    a_basis/screen/cursor.cpp a_basis/screen/pruefung.cpp)
set(XK_DOS_FAST "" CACHE STRING "sources compiled with -O2 instead of the default list")
if(XK_DOS_FAST STREQUAL "")
  set(XK_DOS_FAST_SOURCES ${XK_DOS_FAST_DEFAULT})
elseif(XK_DOS_FAST STREQUAL "none")
  set(XK_DOS_FAST_SOURCES)
else()
  set(XK_DOS_FAST_SOURCES ${XK_DOS_FAST})
endif()
list(TRANSFORM XK_DOS_FAST_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)

# The DOS run time (platform/dos/CMakeLists.txt builds it with
# platform/*.cpp).
set(XK_DOS_SOURCES
  ${XK_DOS_DIR}/far_layout_dos.cpp
  ${XK_DOS_DIR}/far_ptr_dos.cpp
  ${XK_DOS_DIR}/libc_dos.cpp
  ${XK_DOS_DIR}/services_dos.cpp
  ${XK_DOS_DIR}/start_dos.cpp
)

# What every program links besides its main and the run time: the library
# (a_basis) and the tool (xmskappe), in this order; the link keeps what the
# program calls.
set(XK_DOS_CORE_OBJECTS $<TARGET_OBJECTS:xk_dos_abasis> $<TARGET_OBJECTS:xk_dos_tool>)
