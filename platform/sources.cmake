# The run time and machine services of both targets (platform/*.cpp); the
# targets' own folders list theirs in platform/hosted/hosted.cmake and
# platform/dos/dos.cmake.
set(XK_PLATFORM_COMMON_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/command_tail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/far_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/far_ptr_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runtime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services.cpp
)
