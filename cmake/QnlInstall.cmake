# Installation, as `cmake --install BUILD [--prefix P]` (or `make install PREFIX=P`) does
# it: qnl and quenlith in bin/ (and qnl-mpi when the build has MPI), their manual pages, the desktop entry with the program's
# icon and the project file type, and the help page and the examples in share/quenlith/.
# `cpack -G DEB` in the build folder makes a Debian package of the same.

install(TARGETS qnl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/help.html DESTINATION ${QNL_INSTALL_DATADIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${QNL_INSTALL_DATADIR}/examples)

# qnl's manual page is made from its help texts, so it says what the program says.
set(QNL_MAN_DIR ${PROJECT_BINARY_DIR}/man)
add_custom_command(
  OUTPUT ${QNL_MAN_DIR}/qnl.1 ${QNL_MAN_DIR}/qnl.1.gz
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/make-man-page $<TARGET_FILE:qnl> ${QNL_MAN_DIR}/qnl.1
  COMMAND gzip -9 -n -f -k ${QNL_MAN_DIR}/qnl.1
  DEPENDS qnl ${PROJECT_SOURCE_DIR}/scripts/make-man-page
  COMMENT "Writing the manual page of qnl"
  VERBATIM)
set(QNL_MAN_PAGES ${QNL_MAN_DIR}/qnl.1.gz)

if(TARGET qnl-mpi)
  # qnl-mpi takes qnl's commands and options: its manual page is qnl's.
  install(TARGETS qnl-mpi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  file(WRITE ${PROJECT_BINARY_DIR}/qnl-mpi.1 ".so man1/qnl.1\n")
  add_custom_command(
    OUTPUT ${QNL_MAN_DIR}/qnl-mpi.1.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/qnl-mpi.1 ${QNL_MAN_DIR}
    COMMAND gzip -9 -n -f ${QNL_MAN_DIR}/qnl-mpi.1
    DEPENDS ${QNL_MAN_DIR}/qnl.1 ${PROJECT_BINARY_DIR}/qnl-mpi.1
    VERBATIM)
  list(APPEND QNL_MAN_PAGES ${QNL_MAN_DIR}/qnl-mpi.1.gz)
endif()

if(QNL_WITH_QT)
  install(TARGETS quenlith RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  add_custom_command(
    OUTPUT ${QNL_MAN_DIR}/quenlith.1.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/desktop/quenlith.1 ${QNL_MAN_DIR}
    COMMAND gzip -9 -n -f ${QNL_MAN_DIR}/quenlith.1
    DEPENDS ${PROJECT_SOURCE_DIR}/desktop/quenlith.1
    VERBATIM)
  list(APPEND QNL_MAN_PAGES ${QNL_MAN_DIR}/quenlith.1.gz)

  # The desktop entry opens projects (the type application/x-quenlith-project, *.qnl) in
  # the running program: `quenlith FILE` hands the file to it.
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/quenlith.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/quenlith.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/quenlith-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME quenlith.xml)
  # Installed straight onto a system, the desktop's caches learn the new file type, entry
  # and icon. Not into a staging folder (DESTDIR) nor a package, whose installer does it.
  install(CODE [[
    if("$ENV{DESTDIR}" STREQUAL "" AND NOT CPACK_TOPLEVEL_DIRECTORY)
      set(share "${CMAKE_INSTALL_PREFIX}/share")
      find_program(QNL_UPDATE_MIME update-mime-database)
      find_program(QNL_UPDATE_DESKTOP update-desktop-database)
      find_program(QNL_UPDATE_ICONS gtk-update-icon-cache)
      if(QNL_UPDATE_MIME)
        execute_process(COMMAND ${QNL_UPDATE_MIME} "${share}/mime" OUTPUT_QUIET ERROR_QUIET)
      endif()
      if(QNL_UPDATE_DESKTOP)
        execute_process(COMMAND ${QNL_UPDATE_DESKTOP} -q "${share}/applications")
      endif()
      if(QNL_UPDATE_ICONS AND EXISTS "${share}/icons/hicolor/index.theme")
        execute_process(COMMAND ${QNL_UPDATE_ICONS} -q -t "${share}/icons/hicolor")
      endif()
    endif()
  ]])
endif()

add_custom_target(man_pages ALL DEPENDS ${QNL_MAN_PAGES})
install(FILES ${QNL_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

include(QnlPackage)
