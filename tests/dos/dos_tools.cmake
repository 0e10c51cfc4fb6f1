# The DOS tools of the emulator harnesses (tests/dos/run_tests.sh,
# tests/dos/dosbox_x/run_tests.sh).
xk_dos_exe(HELLO ${CMAKE_CURRENT_LIST_DIR}/hello.cpp)
xk_dos_exe(KEYS ${CMAKE_CURRENT_LIST_DIR}/keys.cpp)
xk_dos_exe(SCRDUMP ${CMAKE_CURRENT_LIST_DIR}/scrdump.cpp)
# The screen recorder (resident) and its dump.
xk_dos_exe(REC ${CMAKE_CURRENT_LIST_DIR}/recorder.cpp)
xk_dos_exe(RECDUMP ${CMAKE_CURRENT_LIST_DIR}/recdump.cpp)
# The library's speed (report only).
xk_dos_exe(ABBENCH ${CMAKE_CURRENT_LIST_DIR}/abbench.cpp ${XK_DOS_CORE_OBJECTS})
# The clock as the BIOS reports it (the clock box's digits are checked against it).
xk_dos_exe(RTCZEIT ${CMAKE_CURRENT_LIST_DIR}/rtczeit.cpp)
# The screen cleared by a mode set (the DOSBox-X harness).
xk_dos_exe(VMODE ${CMAKE_CURRENT_LIST_DIR}/vmode.cpp)
