# Unit tests (hosted), one folder after the other, each with its *_test.cpp.
enable_testing()
find_package(GTest REQUIRED)
set(XK_TEST_SOURCES)
foreach(folder a_basis a_basis/display a_basis/heap a_basis/input a_basis/menue a_basis/messages a_basis/screen a_basis/time demo platform runner sim xmskappe)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${folder}/*_test.cpp)
  list(APPEND XK_TEST_SOURCES ${tests})
endforeach()
set(XK_TEST_SUPPORT
  ${CMAKE_CURRENT_LIST_DIR}/support/abasis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/xmskappe_main.cpp
)
add_executable(unit_tests ${XK_TEST_SOURCES} ${XK_TEST_SUPPORT})
target_include_directories(unit_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(unit_tests PRIVATE xmskappe_main xk_runner GTest::gtest GTest::gtest_main GTest::gmock)
include(GoogleTest)
gtest_discover_tests(unit_tests DISCOVERY_MODE PRE_TEST)
# The tutorial's programs run scripted with their key files.
add_test(NAME examples COMMAND ${CMAKE_CURRENT_LIST_DIR}/examples/examples_test.sh ${CMAKE_BINARY_DIR})

# Benchmarks (never run as tests).
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(benchmarks ${CMAKE_SOURCE_DIR}/bench/abasis_bench.cpp
                            ${CMAKE_SOURCE_DIR}/bench/far_ptr_bench.cpp)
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
  target_compile_options(xk_runner PRIVATE -fsanitize=fuzzer-no-link)
  add_executable(runner_fuzz ${CMAKE_SOURCE_DIR}/tests/fuzz/runner_fuzz.cpp)
  target_include_directories(runner_fuzz PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(runner_fuzz PRIVATE xk_runner)
  target_link_options(runner_fuzz PRIVATE -fsanitize=fuzzer)
  # The key file of --keys=@FILE and the XMS state file of --state.
  foreach(target keys_fuzz state_fuzz)
    add_executable(${target} ${CMAKE_SOURCE_DIR}/tests/fuzz/${target}.cpp)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE xk_runner)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  endforeach()
endif()
