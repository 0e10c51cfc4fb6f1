# Unit tests (hosted), one folder after the other, each with its *_test.cpp.
enable_testing()
find_package(GTest REQUIRED)
set(XK_TEST_SOURCES)
foreach(folder a_basis a_basis/display a_basis/heap a_basis/input a_basis/menue a_basis/messages a_basis/screen a_basis/time demo host host/xmskappe platform platform/sim selftest xmskappe)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${folder}/*_test.cpp)
  list(APPEND XK_TEST_SOURCES ${tests})
endforeach()
set(XK_TEST_SUPPORT
  ${CMAKE_CURRENT_LIST_DIR}/support/abasis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/test_host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/xmskappe_main.cpp
)
