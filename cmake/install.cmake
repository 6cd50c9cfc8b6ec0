# What `cmake --install` puts where, and the Debian package CPack makes of the same tree.

install(TARGETS tandral rankbul tandinit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${art_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/tandral)
install(FILES doc/man/tandral.1 doc/man/rankbul.1 doc/man/tandinit.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES doc/README.installed RENAME README DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(TANDRAL_MAINTAINER "The Tandral Developers <tandral@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tandral)
set(CPACK_PACKAGE_VENDOR "The Tandral Developers")
set(CPACK_PACKAGE_CONTACT "${TANDRAL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "card-game door for bulletin-board systems")
set(CPACK_PACKAGE_DESCRIPTION
    "Tandral is a four-pile discard solitaire played as a door of a bulletin-board
system, with shared monthly deals and a monthly top ten. Its door framework
reads the board's drop file (DOOR.SYS, DOOR32.SYS, DORINFOx.DEF, PCBOARD.SYS,
CHAIN.TXT and others), talks to the caller over a terminal, standard I/O or an
inherited socket, keeps a status line and sysop keys on the console, and writes
the drop file back at the end. rankbul writes the top ten as bulletins;
tandinit creates a door directory's data files.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_man_pages.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TANDRAL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS man-db)
# The libraries the programs link, found by the system's own tool where there is one.
find_program(TANDRAL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TANDRAL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12)")
endif()
include(CPack)
