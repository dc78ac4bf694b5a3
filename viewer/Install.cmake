# SPDX-License-Identifier: MIT
# Installation: one program folder <prefix>/lib/glimmerdeck holding the program, the
# platform library and the run-time modules; a link <prefix>/bin/glimmerdeck to the
# program; the desktop entry, its icon, the AppStream metadata, the manual page and the
# documents a Debian package carries. `cpack -G DEB` in the build folder makes a Debian
# package of the same; scripts/package.sh builds it with Debian's compiler flags.
set(GLIMMERDECK_PROGRAM_FOLDER lib/glimmerdeck)
set(GLIMMERDECK_MAINTAINER "The Glimmerdeck authors <maintainers@glimmerdeck.org>"
  CACHE STRING "Maintainer of the Debian package and author of its changelog entries")
set(GLIMMERDECK_DEBIAN_REVISION 1 CACHE STRING "Debian revision of the package's version")
set(GLIMMERDECK_HOMEPAGE "https://glimmerdeck.org/"
  CACHE STRING "Home page of the project, where the AppStream screenshots are published too")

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

# A stripped install (the package) also drops the compilers' notes, as Debian's own
# strip step does: nothing reads them at run time.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(object $<TARGET_FILE_NAME:glimmerdeck> $<TARGET_FILE_NAME:platform> $<TARGET_FILE_NAME:imgdecmp>
        $<TARGET_FILE_NAME:aygshell>)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${GLIMMERDECK_PROGRAM_FOLDER}/\${object}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

# The newest release of CHANGELOG.md is this version: its date goes into the AppStream
# metadata and its entry into the package's changelogs.
set(GLIMMERDECK_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GLIMMERDECK_CHANGELOG})
file(STRINGS ${GLIMMERDECK_CHANGELOG} GLIMMERDECK_RELEASE LIMIT_COUNT 1
  REGEX "^## [0-9][^ ]* - [0-9]+-[0-9]+-[0-9]+$")
if(NOT GLIMMERDECK_RELEASE MATCHES "^## ([^ ]+) - (.+)$" OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest release heading (\"${GLIMMERDECK_RELEASE}\") is not "
    "\"## ${PROJECT_VERSION} - YYYY-MM-DD\": add the release to CHANGELOG.md")
endif()
set(GLIMMERDECK_VERSION ${PROJECT_VERSION})
set(GLIMMERDECK_RELEASE_DATE ${CMAKE_MATCH_2})

set(GLIMMERDECK_DATA ${CMAKE_CURRENT_SOURCE_DIR}/data)
set(GLIMMERDECK_MADE ${CMAKE_CURRENT_BINARY_DIR}/package)
configure_file(${GLIMMERDECK_DATA}/org.glimmerdeck.glimmerdeck.metainfo.xml.in
  ${GLIMMERDECK_MADE}/org.glimmerdeck.glimmerdeck.metainfo.xml @ONLY)

# Compressed as Debian wants them: best compression, no name or time in the header, so
# the package is the same from one build to the next.
add_custom_command(
  OUTPUT ${GLIMMERDECK_MADE}/glimmerdeck.1.gz ${GLIMMERDECK_MADE}/changelog.gz
    ${GLIMMERDECK_MADE}/changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${GLIMMERDECK_DATA}/glimmerdeck.1 ${GLIMMERDECK_MADE}/glimmerdeck.1
  COMMAND ${CMAKE_COMMAND} -E copy ${GLIMMERDECK_CHANGELOG} ${GLIMMERDECK_MADE}/changelog
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${GLIMMERDECK_CHANGELOG} -DOUTPUT=${GLIMMERDECK_MADE}/changelog.Debian
    -DPACKAGE=glimmerdeck -DREVISION=${GLIMMERDECK_DEBIAN_REVISION} -DMAINTAINER=${GLIMMERDECK_MAINTAINER}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/Changelog.cmake
  COMMAND gzip -9nf ${GLIMMERDECK_MADE}/glimmerdeck.1 ${GLIMMERDECK_MADE}/changelog
    ${GLIMMERDECK_MADE}/changelog.Debian
  DEPENDS ${GLIMMERDECK_DATA}/glimmerdeck.1 ${GLIMMERDECK_CHANGELOG} ${CMAKE_CURRENT_SOURCE_DIR}/Changelog.cmake
  COMMENT "Compressing the manual page and the changelogs"
  VERBATIM)
add_custom_target(glimmerdeck_documents ALL DEPENDS ${GLIMMERDECK_MADE}/glimmerdeck.1.gz)

install(FILES ${GLIMMERDECK_DATA}/glimmerdeck.desktop DESTINATION share/applications)
install(FILES ${GLIMMERDECK_DATA}/glimmerdeck.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${GLIMMERDECK_MADE}/org.glimmerdeck.glimmerdeck.metainfo.xml DESTINATION share/metainfo)
install(FILES ${GLIMMERDECK_MADE}/glimmerdeck.1.gz DESTINATION share/man/man1)
install(FILES ${GLIMMERDECK_DATA}/copyright ${GLIMMERDECK_MADE}/changelog.gz ${GLIMMERDECK_MADE}/changelog.Debian.gz
  DESTINATION share/doc/glimmerdeck)
install(FILES ${GLIMMERDECK_DATA}/lintian-overrides DESTINATION share/lintian/overrides RENAME glimmerdeck)

set(CPACK_PACKAGE_NAME glimmerdeck)
set(CPACK_PACKAGE_VERSION ${GLIMMERDECK_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${GLIMMERDECK_DEBIAN_REVISION})
set(CPACK_PACKAGE_VENDOR "Glimmerdeck")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen photo viewer for touch screens")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION "\
Glimmerdeck shows the photos of a folder full-screen, one at a time, fitted and
centred on black and turned a quarter turn when their orientation differs from
the screen's. JPEG photos are turned upright by the orientation their camera
recorded; BMP and GIF photos are shown too.
.
It is made for a finger on a touch screen: taps on the bands along the screen's
edges and drags across the picture move between photos, a slide show brings
each photo on with one of 45 transition effects, and a folder chooser is
worked by finger. The keyboard and the mouse wheel work as well.")
set(CPACK_PACKAGE_CONTACT "${GLIMMERDECK_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${GLIMMERDECK_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found at run time through fontconfig, so no library dependency names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# Names in CJK, Thai, Devanagari and emoji show as boxes without these (the tests draw with them).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, fonts-tlwg-loma-otf, fonts-lohit-deva, fonts-noto-color-emoji")
# No debug package: the package carries stripped objects only.
set(CPACK_STRIP_FILES ON)
# The libraries are private to the program folder, where ldconfig never looks, but cpack
# adds ldconfig calls for any library under /usr/lib unless postinst and postrm are given.
# These two names are left absent on purpose: cpack warns and packs no scripts at all.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${GLIMMERDECK_DATA}/maintainer-scripts/postinst ${GLIMMERDECK_DATA}/maintainer-scripts/postrm)
include(CPack)
