# Hosted target: the library, the tool and the self-check on the simulated PC,
# plus the unit tests and benchmarks.
option(XK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" ON)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_compile_options(-Wall -Wextra -Werror=return-type -g)
if(XK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

file(GLOB XK_SIM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/sim/*.cpp)
file(GLOB XK_HOSTED_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/hosted/*.cpp)

add_library(xk_platform STATIC ${XK_PLATFORM_COMMON_SOURCES} ${XK_SIM_SOURCES} ${XK_HOSTED_SOURCES})
target_include_directories(xk_platform PUBLIC ${CMAKE_SOURCE_DIR})

if(XK_LIB_SOURCES OR XK_TOOL_SOURCES)
  add_library(xk_core STATIC ${XK_LIB_SOURCES} ${XK_TOOL_SOURCES})
  target_link_libraries(xk_core PUBLIC xk_platform)
else()
  add_library(xk_core INTERFACE)
  target_link_libraries(xk_core INTERFACE xk_platform)
endif()

# The runner's live terminal (ncurses with wide characters).
set(CURSES_NEED_NCURSES TRUE)
set(CURSES_NEED_WIDE TRUE)
find_package(Curses REQUIRED)
file(GLOB XK_TERMINAL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/terminal*.cpp)
add_library(xk_terminal STATIC ${XK_TERMINAL_SOURCES})
target_include_directories(xk_terminal PRIVATE ${CURSES_INCLUDE_DIRS})
target_link_libraries(xk_terminal PUBLIC xk_platform ${CURSES_LIBRARIES})

if(XK_SELFTEST_SOURCES)
  add_executable(selftest ${XK_SELFTEST_SOURCES})
  target_link_libraries(selftest PRIVATE xk_core)
endif()

# build/xmskappe is the runner: the tool's main, compiled as xmskappe_main,
# runs on the simulated PC that the runner's machine options describe. Its
# PNGs are drawn with a Debian console font turned into a table at build
# time (host/fontgen).
if(EXISTS ${XK_TOOL_MAIN})
  find_package(ZLIB REQUIRED)
  set(XK_CONSOLE_FONT /usr/share/consolefonts/default8x16.psf.gz CACHE FILEPATH
      "8x16 console font (PSF) of the runner's PNGs")
  add_executable(psf_font ${CMAKE_SOURCE_DIR}/host/fontgen/psf_font.cpp)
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

  file(GLOB XK_RUNNER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/*.cpp)
  list(FILTER XK_RUNNER_SOURCES EXCLUDE REGEX ".*/host/(runner|terminal[^/]*)\\.cpp$")
  set_source_files_properties(${XK_TOOL_MAIN} PROPERTIES COMPILE_DEFINITIONS main=xmskappe_main)
  add_library(xk_runner STATIC ${XK_TOOL_MAIN} ${XK_RUNNER_SOURCES} ${XK_FONT_CPP})
  target_link_libraries(xk_runner PUBLIC xk_core xk_terminal ZLIB::ZLIB)
  add_executable(xmskappe ${CMAKE_SOURCE_DIR}/host/runner.cpp)
  target_link_libraries(xmskappe PRIVATE xk_runner)
endif()

# The demo programs, the tutorial's examples and the machine figures on the
# simulated PC with DOSBox's figures; their main runs under the screen
# recorder of the DOSBox comparison (tests/dos/run_tests.sh).
foreach(prog abdemo:demo/abdemo.cpp dosinfo:tests/dos/dosinfo.cpp abmenu:demo/abmenu.cpp
             hellobox:examples/hellobox.cpp menus:examples/menus.cpp)
  string(REPLACE ":" ";" prog ${prog})
  list(GET prog 0 name)
  list(GET prog 1 src)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${src})
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${src} PROPERTIES
                                COMPILE_DEFINITIONS main=recorded_main)
    add_executable(${name} ${CMAKE_SOURCE_DIR}/${src} ${CMAKE_SOURCE_DIR}/tests/dos/record_sim.cpp)
    target_link_libraries(${name} PRIVATE xk_runner)
  endif()
endforeach()

# Unit tests: every tests/**/*_test.cpp except the DOS harness.
enable_testing()
find_package(GTest REQUIRED)
file(GLOB_RECURSE XK_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*_test.cpp)
list(FILTER XK_TEST_SOURCES EXCLUDE REGEX ".*/tests/dos/.*")
file(GLOB XK_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_executable(unit_tests ${XK_TEST_SOURCES} ${XK_TEST_SUPPORT})
target_include_directories(unit_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(unit_tests PRIVATE xk_core xk_terminal GTest::gtest GTest::gtest_main GTest::gmock)
if(TARGET xk_runner)
  target_link_libraries(unit_tests PRIVATE xk_runner)
endif()
include(GoogleTest)
gtest_discover_tests(unit_tests DISCOVERY_MODE PRE_TEST)
# The tutorial's programs run scripted with their key files.
add_test(NAME examples COMMAND ${CMAKE_SOURCE_DIR}/tests/examples/examples_test.sh ${CMAKE_BINARY_DIR})

# Benchmarks (never run as tests).
find_package(benchmark QUIET)
file(GLOB XK_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
if(benchmark_FOUND AND XK_BENCH_SOURCES)
  add_executable(benchmarks ${XK_BENCH_SOURCES})
  target_link_libraries(benchmarks PRIVATE xk_core benchmark::benchmark benchmark::benchmark_main)
endif()

# Fuzz target (clang, libFuzzer): cmake -DXK_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++.
# Coverage is taken from the library and the tool only.
option(XK_FUZZ "Build the libFuzzer target tests/fuzz (clang)" OFF)
if(XK_FUZZ)
  target_compile_options(xk_core PRIVATE -fsanitize=fuzzer-no-link)
  add_executable(abasis_fuzz ${CMAKE_SOURCE_DIR}/tests/fuzz/abasis_fuzz.cpp ${XK_TEST_SUPPORT})
  target_include_directories(abasis_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(abasis_fuzz PRIVATE xk_core GTest::gtest)
  target_link_options(abasis_fuzz PRIVATE -fsanitize=fuzzer)
  # The tool's command line; its main comes with the test support.
  add_executable(xmskappe_fuzz ${CMAKE_SOURCE_DIR}/tests/fuzz/xmskappe_fuzz.cpp ${XK_TEST_SUPPORT})
  target_include_directories(xmskappe_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(xmskappe_fuzz PRIVATE -fsanitize=fuzzer-no-link)
  target_link_libraries(xmskappe_fuzz PRIVATE xk_core GTest::gtest)
  target_link_options(xmskappe_fuzz PRIVATE -fsanitize=fuzzer)
  # The runner's command line (build/xmskappe's machine options).
  if(TARGET xk_runner)
    target_compile_options(xk_runner PRIVATE -fsanitize=fuzzer-no-link)
    add_executable(runner_fuzz ${CMAKE_SOURCE_DIR}/tests/fuzz/runner_fuzz.cpp)
    target_include_directories(runner_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(runner_fuzz PRIVATE xk_runner)
    target_link_options(runner_fuzz PRIVATE -fsanitize=fuzzer)
  endif()
endif()
