# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts under the prefix: the two programs a user runs,
# the desktop entry of the editor with its AppStream description, the type of
# test files with its icon, the program icon, the manual pages and the
# documentation. The student's players are not installed: the programs that
# export tests carry them inside. Included last, so that every program target
# exists.

foreach(program tavo-editor tavo)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The desktop's application id, the reverse of the project's domain name
# (tavo.example.org): the desktop entry and the AppStream file are named after it.
set(TAVO_APP_ID org.example.tavo.Editor)
set(desktop_dir ${PROJECT_SOURCE_DIR}/resources/desktop)
install(FILES ${desktop_dir}/${TAVO_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/${TAVO_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop_dir}/tavo-test.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${desktop_dir}/tavo.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${desktop_dir}/application-x-tavo-test.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)

# Manual pages in English and in Russian; the test man_pages keeps their
# options the same as the programs' --help.
set(man_dir ${PROJECT_SOURCE_DIR}/docs/man)
install(FILES ${man_dir}/tavo.1 ${man_dir}/tavo-editor.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${man_dir}/ru/tavo.1 ${man_dir}/ru/tavo-editor.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)

# The documentation that the about window opens; the pages for the program's
# developers (docs/dev) stay in the repository, and the manual pages go to
# their own folder.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}
  REGEX "/docs/(dev|man)$" EXCLUDE)
