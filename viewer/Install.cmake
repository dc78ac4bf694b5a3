# SPDX-License-Identifier: MIT
# Installation: one program folder <prefix>/lib/glimmerdeck holding the program, the
# platform library and the run-time modules; a link <prefix>/bin/glimmerdeck to the
# program; the desktop entry, its icon and the manual page. `cpack -G DEB` in the build
# folder makes a Debian package of the same.
set(GLIMMERDECK_PROGRAM_FOLDER lib/glimmerdeck)

# Each finds the libraries it needs beside itself.
set_target_properties(glimmerdeck platform imgdecmp aygshell PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS glimmerdeck platform imgdecmp aygshell
  RUNTIME DESTINATION ${GLIMMERDECK_PROGRAM_FOLDER}
  LIBRARY DESTINATION ${GLIMMERDECK_PROGRAM_FOLDER})

# A relative link, so the installed tree can be moved (and packaged) as it is.
set(GLIMMERDECK_LINK_FOLDER ${CMAKE_CURRENT_BINARY_DIR}/link)
file(MAKE_DIRECTORY ${GLIMMERDECK_LINK_FOLDER})
file(CREATE_LINK ../${GLIMMERDECK_PROGRAM_FOLDER}/glimmerdeck ${GLIMMERDECK_LINK_FOLDER}/glimmerdeck SYMBOLIC)
install(FILES ${GLIMMERDECK_LINK_FOLDER}/glimmerdeck DESTINATION bin)

install(FILES data/glimmerdeck.desktop DESTINATION share/applications)
install(FILES data/glimmerdeck.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES data/glimmerdeck.1 DESTINATION share/man/man1)

set(CPACK_PACKAGE_NAME glimmerdeck)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "Glimmerdeck")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen photo viewer for touch screens")
set(CPACK_PACKAGE_DESCRIPTION "Shows the photos of a folder full-screen, fitted and turned to the\
 screen, with tap zones, drags, a slide show with 45 transition effects and a\
 finger-driven folder chooser.")
set(CPACK_PACKAGE_CONTACT "Glimmerdeck developers <glimmerdeck@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found at run time through fontconfig, so no library dependency names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
