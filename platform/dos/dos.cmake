# DOS target: MZ executables in 8.3 names, each linked from its own sources,
# the library and the DOS run time (platform/dos + platform/*.cpp).
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(XK_DOS_DIR ${CMAKE_SOURCE_DIR}/platform/dos)
set(XK_DOS_LD ${XK_DOS_DIR}/mz.ld)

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
# such a comparison.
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
set_source_files_properties(${XK_DOS_FAST_SOURCES} PROPERTIES COMPILE_OPTIONS -O2)

set(XK_DOS_SOURCES
  ${XK_DOS_DIR}/far_layout_dos.cpp
  ${XK_DOS_DIR}/far_ptr_dos.cpp
  ${XK_DOS_DIR}/libc_dos.cpp
  ${XK_DOS_DIR}/services_dos.cpp
  ${XK_DOS_DIR}/start_dos.cpp
)
add_library(xk_dos_rt OBJECT ${XK_DOS_SOURCES} ${XK_PLATFORM_COMMON_SOURCES})

add_library(xk_dos_core OBJECT ${XK_LIB_SOURCES} ${XK_TOOL_SOURCES})
set(XK_DOS_CORE_OBJECTS $<TARGET_OBJECTS:xk_dos_core>)

# xk_dos_exe(NAME source...): builds NAME.EXE and NAME.map. The linker
# writes an ELF image (only there does --gc-sections drop what no one
# calls); its loadable sections, header first, are the MZ file.
function(xk_dos_exe name)
  add_executable(${name} ${ARGN} $<TARGET_OBJECTS:xk_dos_rt>)
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${name} SUFFIX ".elf"
                        LINK_DEPENDS ${XK_DOS_LD})
  target_link_options(${name} PRIVATE -static -no-pie -Wl,--build-id=none -Wl,-T,${XK_DOS_LD}
                      -Wl,--no-check-sections -Wl,--gc-sections
                      -Wl,-Map,${CMAKE_BINARY_DIR}/${name}.map)
  add_custom_command(TARGET ${name} POST_BUILD
                     COMMAND ${CMAKE_OBJCOPY} -O binary ${CMAKE_BINARY_DIR}/${name}.elf
                             ${CMAKE_BINARY_DIR}/${name}.EXE
                     BYPRODUCTS ${CMAKE_BINARY_DIR}/${name}.EXE VERBATIM)
endfunction()

# xk_add_program(name main EXE): a program on A_BASIS, build/dos/EXE
# linked from its main, the library and the DOS run time. Its own block
# (the MZ header's SS and SP) is the figure the hosted runner gives it.
function(xk_add_program name main exe)
  get_filename_component(src ${main} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  string(REGEX REPLACE "\\.[Ee][Xx][Ee]$" "" target ${exe})
  xk_dos_exe(${target} ${src} ${XK_DOS_CORE_OBJECTS})
endfunction()

xk_dos_exe(SELFTEST ${XK_SELFTEST_SOURCES} ${XK_DOS_CORE_OBJECTS})
