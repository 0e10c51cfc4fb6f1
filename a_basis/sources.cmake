# The library's sources, both targets, one folder after the other (in the
# order of their names, which is the order of the link).
set(XK_LIB_SOURCES)
list(APPEND XK_LIB_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/display/anzdebug.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/anzt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/rahmen.cpp
)
list(APPEND XK_LIB_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/heap/farheap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/heap/registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/heap/registry_report.cpp
)
list(APPEND XK_LIB_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/input/editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input/taste.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input/zahlfeld.cpp
)
list(APPEND XK_LIB_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/menue/menubearb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menue/menupkt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menue/menusenk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menue/menuwag.cpp
)
list(APPEND XK_LIB_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/messages/doserror.cpp
  ${CMAKE_CURRENT_LIST_DIR}/messages/meldebox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/messages/meldebox_vv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/messages/stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/messages/texte.cpp
  ${CMAKE_CURRENT_LIST_DIR}/messages/umwandlung.cpp
  ${CMAKE_CURRENT_LIST_DIR}/messages/wertausgabe.cpp
)
list(APPEND XK_LIB_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/screen/adressen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen/ausgabe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen/bildzustand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen/bsstapel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen/cursor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen/pruefung.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen/videomodus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/screen/zustand.cpp
)
list(APPEND XK_LIB_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/time/fortschritt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/time/logo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/time/uhr.cpp
)
