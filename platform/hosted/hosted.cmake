# Hosted target: the library, the tool and the self-check on the simulated
# PC, the runner around every program (host/), the unit tests and
# benchmarks.
option(XK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" ON)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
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

add_library(xk_platform STATIC ${XK_PLATFORM_COMMON_SOURCES} ${XK_SIM_SOURCES} ${XK_HOSTED_SOURCES})
target_include_directories(xk_platform PUBLIC ${CMAKE_SOURCE_DIR})

add_library(xk_core STATIC ${XK_LIB_SOURCES} ${XK_TOOL_SOURCES})
target_link_libraries(xk_core PUBLIC xk_platform)

add_executable(selftest ${XK_SELFTEST_SOURCES})
target_link_libraries(selftest PRIVATE xk_core)

# The runner and xk_add_program.
include(${CMAKE_SOURCE_DIR}/host/host.cmake)
