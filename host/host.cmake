# The runner (hosted target): one program-neutral part around any program's
# main, and XMSKAPPE's small part (host/xmskappe).

# The live terminal: ncurses with wide characters.
set(CURSES_NEED_NCURSES TRUE)
set(CURSES_NEED_WIDE TRUE)
find_package(Curses REQUIRED)

# PNGs are drawn with a Debian console font turned into a table at build
# time (host/fontgen); without the font the runner writes no PNGs.
find_package(ZLIB REQUIRED)
set(XK_CONSOLE_FONT /usr/share/consolefonts/default8x16.psf.gz CACHE FILEPATH
    "8x16 console font (PSF) of the runner's PNGs")
add_executable(psf_font ${CMAKE_CURRENT_LIST_DIR}/fontgen/psf_font.cpp)
target_include_directories(psf_font PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(psf_font PRIVATE ZLIB::ZLIB)
set(XK_FONT_CPP ${CMAKE_BINARY_DIR}/generated/runner_font.cpp)
if(EXISTS ${XK_CONSOLE_FONT})
  set(XK_FONT_IN ${XK_CONSOLE_FONT})
  set(XK_FONT_DEP ${XK_CONSOLE_FONT})
else()
  message(WARNING "${XK_CONSOLE_FONT} not found (package console-data): the runner writes no PNGs")
  set(XK_FONT_IN none)
endif()
add_custom_command(OUTPUT ${XK_FONT_CPP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND psf_font ${XK_FONT_IN} ${XK_FONT_CPP}
  DEPENDS psf_font ${XK_FONT_DEP} VERBATIM)

add_library(xk_runner STATIC
  ${CMAKE_CURRENT_LIST_DIR}/keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/new_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png.cpp
  ${CMAKE_CURRENT_LIST_DIR}/programs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scripted_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_file_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_probe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text.cpp
  ${XK_FONT_CPP}
)
target_include_directories(xk_runner PRIVATE ${CURSES_INCLUDE_DIRS})
target_link_libraries(xk_runner PUBLIC xk_core ${CURSES_LIBRARIES} ZLIB::ZLIB)

# xk_add_program(name main EXE): build/<name>, the runner around a
# program's own main (compiled as <name>_main, in the object library
# <name>_main that tests may link too). EXE names its DOS file: argv[0] and
# the block figure of host/programs.cpp.
function(xk_add_program name main exe)
  get_filename_component(src ${main} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  string(MAKE_C_IDENTIFIER "${name}_main" XK_ENTRY)
  add_library(${name}_main OBJECT ${src})
  target_compile_definitions(${name}_main PRIVATE main=${XK_ENTRY})
  target_link_libraries(${name}_main PUBLIC xk_core)
  set(XK_NAME ${name})
  set(XK_EXE ${exe})
  configure_file(${CMAKE_SOURCE_DIR}/host/program_main.cpp.in
                 ${CMAKE_BINARY_DIR}/generated/${name}_runner.cpp @ONLY)
  add_executable(${name} ${CMAKE_BINARY_DIR}/generated/${name}_runner.cpp)
  target_link_libraries(${name} PRIVATE ${name}_main xk_runner)
endfunction()
