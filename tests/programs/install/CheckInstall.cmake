# cmake -DBINARY_DIR=... -DSTAGE=... -P CheckInstall.cmake
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${STAGE}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(path bin/tavo bin/tavo-player-basic bin/tavo-player-full
             share/applications/tavo-editor.desktop share/mime/packages/tavo-test.xml
             share/icons/hicolor/scalable/apps/tavo.svg)
  if(NOT EXISTS ${STAGE}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# The user's documentation is installed; the developers' pages are not.
if(NOT EXISTS ${STAGE}/share/doc/tavo/index.html)
  message(FATAL_ERROR "not installed: share/doc/tavo/index.html")
endif()
if(EXISTS ${STAGE}/share/doc/tavo/dev)
  message(FATAL_ERROR "installed, but for developers only: share/doc/tavo/dev")
endif()

# The desktop entry names a program that is installed beside it.
file(STRINGS ${STAGE}/share/applications/tavo-editor.desktop exec REGEX "^Exec=")
string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" program "${exec}")
if(EXISTS ${BINARY_DIR}/src/editor/${program} AND NOT EXISTS ${STAGE}/bin/${program})
  message(FATAL_ERROR "the desktop entry starts ${program}, which is not installed")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(NOT DESKTOP_FILE_VALIDATE)
  message(FATAL_ERROR "desktop-file-validate is missing (package desktop-file-utils)")
endif()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${STAGE}/share/applications/tavo-editor.desktop
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop entry: ${out}")
endif()

find_program(XMLLINT xmllint)
if(XMLLINT)
  execute_process(COMMAND ${XMLLINT} --noout ${STAGE}/share/mime/packages/tavo-test.xml
                          ${STAGE}/share/icons/hicolor/scalable/apps/tavo.svg
    RESULT_VARIABLE result ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "not well-formed: ${out}")
  endif()
endif()
