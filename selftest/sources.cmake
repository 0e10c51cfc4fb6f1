# The machine self-check, both targets.
set(XK_SELFTEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/far_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/far_access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/selftest.cpp
)
