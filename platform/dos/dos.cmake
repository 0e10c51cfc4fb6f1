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
# cursor 4 us for 48, the position checks 2 us for 136). The layout and
# anzt itself would give the full window 11.1 -> 9.9 x REP MOVSW for 624
# bytes more; left at -Os for the room. XK_DOS_FAST (paths under the
# source tree, ";" between them, "none" for none) replaces the list for
# such a comparison.
set(XK_DOS_FAST_DEFAULT
    a_basis/heap/registry.cpp platform/dos/far_ptr_dos.cpp a_basis/screen/cursor.cpp
    a_basis/screen/pruefung.cpp)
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

file(GLOB XK_DOS_SOURCES CONFIGURE_DEPENDS ${XK_DOS_DIR}/*.cpp)
add_library(xk_dos_rt OBJECT ${XK_DOS_SOURCES} ${XK_PLATFORM_COMMON_SOURCES})

if(XK_LIB_SOURCES OR XK_TOOL_SOURCES)
  add_library(xk_dos_core OBJECT ${XK_LIB_SOURCES} ${XK_TOOL_SOURCES})
  set(XK_DOS_CORE_OBJECTS $<TARGET_OBJECTS:xk_dos_core>)
else()
  set(XK_DOS_CORE_OBJECTS)
endif()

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

# The self-check once its main program exists; the tool once its main exists.
if(EXISTS ${CMAKE_SOURCE_DIR}/selftest/selftest.cpp)
  xk_dos_exe(SELFTEST ${XK_SELFTEST_SOURCES} ${XK_DOS_CORE_OBJECTS})
endif()
if(EXISTS ${XK_TOOL_MAIN})
  xk_dos_exe(XMSKAPPE ${XK_TOOL_MAIN} ${XK_DOS_CORE_OBJECTS})
  # An 8 KiB stack: more than twice the deepest use measured (a box inside
  # the diagnostic view inside anzt inside a box, tests/dos/run_tests.sh),
  # and a /ra run stays within 64 KiB of conventional memory.
  target_link_options(XMSKAPPE BEFORE PRIVATE -Wl,--defsym=__stack_size=0x2000)
  # XMSKAPPE.EXE stays within 48 KiB: a larger file fails the link.
  target_link_options(XMSKAPPE BEFORE PRIVATE -Wl,--defsym=__max_file_size=0xC000)
endif()

# Test tools of the DOSBox harness (tests/dos/run_tests.sh).
xk_dos_exe(HELLO ${CMAKE_SOURCE_DIR}/tests/dos/hello.cpp)
xk_dos_exe(KEYS ${CMAKE_SOURCE_DIR}/tests/dos/keys.cpp)
xk_dos_exe(SCRDUMP ${CMAKE_SOURCE_DIR}/tests/dos/scrdump.cpp)
# The demo program and the tools of its DOSBox comparison: the screen
# recorder (resident) and its dump, the machine figures, the benchmark.
if(EXISTS ${CMAKE_SOURCE_DIR}/demo/abdemo.cpp)
  xk_dos_exe(ABDEMO ${CMAKE_SOURCE_DIR}/demo/abdemo.cpp ${XK_DOS_CORE_OBJECTS})
  xk_dos_exe(ABBENCH ${CMAKE_SOURCE_DIR}/tests/dos/abbench.cpp ${XK_DOS_CORE_OBJECTS})
endif()
# The interactive program of the library: menus, input fields, diagnostics.
if(EXISTS ${CMAKE_SOURCE_DIR}/demo/abmenu.cpp)
  xk_dos_exe(ABMENU ${CMAKE_SOURCE_DIR}/demo/abmenu.cpp ${XK_DOS_CORE_OBJECTS})
  # ABMENU's code stays within 60 KiB, room for the library to grow: more
  # fails the link.
  target_link_options(ABMENU BEFORE PRIVATE -Wl,--defsym=__max_code_size=0xF000)
endif()
# The programs of the library's tutorial (docs/library.md).
xk_dos_exe(HELLOBOX ${CMAKE_SOURCE_DIR}/examples/hellobox.cpp ${XK_DOS_CORE_OBJECTS})
xk_dos_exe(MENUS ${CMAKE_SOURCE_DIR}/examples/menus.cpp ${XK_DOS_CORE_OBJECTS})
xk_dos_exe(REC ${CMAKE_SOURCE_DIR}/tests/dos/recorder.cpp)
xk_dos_exe(RECDUMP ${CMAKE_SOURCE_DIR}/tests/dos/recdump.cpp)
xk_dos_exe(DOSINFO ${CMAKE_SOURCE_DIR}/tests/dos/dosinfo.cpp)
# The clock as the BIOS reports it (the clock box's digits are checked against it).
xk_dos_exe(RTCZEIT ${CMAKE_SOURCE_DIR}/tests/dos/rtczeit.cpp)
# The screen cleared by a mode set (the DOSBox-X harness).
xk_dos_exe(VMODE ${CMAKE_SOURCE_DIR}/tests/dos/vmode.cpp)
