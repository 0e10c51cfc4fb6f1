# The DOS tools of the real-PC tier (tests/realpc/run_tests.sh): power off,
# progress marks, the BIOS tick count and the cursor (RPCTOOL), layouts of
# extended memory and the XMS driver's answers (XMSLAGE).
xk_dos_exe(RPCTOOL ${CMAKE_CURRENT_LIST_DIR}/rpctool.cpp)
xk_dos_exe(XMSLAGE ${CMAKE_CURRENT_LIST_DIR}/xmslage.cpp)
