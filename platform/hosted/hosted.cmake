# Hosted target, included by the top level before its folders: how every
# source is compiled, and the sources of the simulated PC and of the machine
# services on it (platform/hosted/CMakeLists.txt builds them).
option(XK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" ON)

add_compile_options(-Wall -Wextra -Werror=return-type -g)
if(XK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The simulated PC.
set(XK_SIM_SOURCES
  ${CMAKE_SOURCE_DIR}/platform/sim/clock.cpp
  ${CMAKE_SOURCE_DIR}/platform/sim/cmos.cpp
  ${CMAKE_SOURCE_DIR}/platform/sim/dos_memory.cpp
  ${CMAKE_SOURCE_DIR}/platform/sim/host.cpp
  ${CMAKE_SOURCE_DIR}/platform/sim/keyboard.cpp
  ${CMAKE_SOURCE_DIR}/platform/sim/mouse.cpp
  ${CMAKE_SOURCE_DIR}/platform/sim/pc.cpp
  ${CMAKE_SOURCE_DIR}/platform/sim/video.cpp
  ${CMAKE_SOURCE_DIR}/platform/sim/xms.cpp
)
# The machine services on it.
set(XK_HOSTED_SOURCES
  ${CMAKE_SOURCE_DIR}/platform/hosted/far_ptr_hosted.cpp
  ${CMAKE_SOURCE_DIR}/platform/hosted/services.cpp
)
