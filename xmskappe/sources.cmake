# The tool's sources, both targets; its main apart (xk_add_program builds it).
set(XK_TOOL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xms_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xms_treiber.cpp
)
set(XK_TOOL_MAIN ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
