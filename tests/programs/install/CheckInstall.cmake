# SPDX-License-Identifier: GPL-3.0-or-later
# Checks what an installation gives a desktop: the programs a user runs and
# nothing else under bin, a valid desktop entry with its AppStream description,
# the type of test files with its icon, the program icon, the manual pages and
# the documentation (without the developers' pages).
#   cmake -DBINARY_DIR=... -DSTAGE=... -P CheckInstall.cmake
#       installs the build folder under STAGE first (cmake --install);
#   cmake -DPREFIX=... -P CheckInstall.cmake
#       checks an installation that is already there (an unpacked package).
if(BINARY_DIR)
  file(REMOVE_RECURSE ${STAGE})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${STAGE}
    RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
  endif()
  set(PREFIX ${STAGE})
endif()
get_filename_component(PREFIX ${PREFIX} ABSOLUTE)

set(app org.example.tavo.Editor)
set(expected bin/tavo bin/tavo-editor
  share/applications/${app}.desktop share/metainfo/${app}.metainfo.xml
  share/mime/packages/tavo-test.xml
  share/icons/hicolor/scalable/apps/tavo.svg
  share/icons/hicolor/scalable/mimetypes/application-x-tavo-test.svg
  share/doc/tavo/index.html share/doc/tavo/third_parties/index.html)
set(pages tavo.1 tavo-editor.1)
foreach(page ${pages})
  foreach(folder man/man1 man/ru/man1)
    if(EXISTS ${PREFIX}/share/${folder}/${page}.gz)
      list(APPEND expected share/${folder}/${page}.gz)
    else()
      list(APPEND expected share/${folder}/${page})
    endif()
  endforeach()
endforeach()
foreach(path ${expected})
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# Only the programs a user runs are on the PATH: the student's players travel
# inside the programs that export tests.
file(GLOB programs RELATIVE ${PREFIX}/bin ${PREFIX}/bin/*)
list(SORT programs)
if(NOT programs STREQUAL "tavo;tavo-editor")
  message(FATAL_ERROR "bin holds ${programs}, not only tavo and tavo-editor")
endif()

# The developers' pages and the manual pages' sources are not documentation.
foreach(folder dev man)
  if(EXISTS ${PREFIX}/share/doc/tavo/${folder})
    message(FATAL_ERROR "installed, but not for users: share/doc/tavo/${folder}")
  endif()
endforeach()

# The desktop entry names a program that is installed beside it.
file(STRINGS ${PREFIX}/share/applications/${app}.desktop exec REGEX "^Exec=")
string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" program "${exec}")
if(NOT EXISTS ${PREFIX}/bin/${program})
  message(FATAL_ERROR "the desktop entry starts ${program}, which is not installed")
endif()

# run(NAME COMMAND...): the command succeeds and prints nothing but OUT_ALLOWED.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what}: ${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
run("desktop entry" ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/${app}.desktop)
if(NOT out STREQUAL "")
  message(FATAL_ERROR "desktop entry: ${out}")
endif()

find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  run("AppStream description" ${APPSTREAMCLI} validate --no-net
    ${PREFIX}/share/metainfo/${app}.metainfo.xml)
endif()

find_program(XMLLINT xmllint)
if(XMLLINT)
  run("not well-formed" ${XMLLINT} --noout ${PREFIX}/share/mime/packages/tavo-test.xml
    ${PREFIX}/share/icons/hicolor/scalable/apps/tavo.svg
    ${PREFIX}/share/icons/hicolor/scalable/mimetypes/application-x-tavo-test.svg)
endif()

# Every manual page renders without a complaint of the formatter.
find_program(MAN man)
if(MAN)
  foreach(page ${expected})
    if(page MATCHES "/man1/")
      set(ENV{MANWIDTH} 80)
      execute_process(COMMAND ${MAN} --warnings -l ${PREFIX}/${page}
        RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
      if(NOT result EQUAL 0 OR NOT warnings STREQUAL "" OR text STREQUAL "")
        message(FATAL_ERROR "manual page ${page}: ${warnings}")
      endif()
    endif()
  endforeach()
endif()
