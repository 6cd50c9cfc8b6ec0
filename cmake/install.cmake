# What `cmake --install` puts where; Debian's package (debian/) is built from the same rules.

install(TARGETS tandral rankbul tandinit tandleague tandedit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${art_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/tandral)
file(GLOB launchers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/launchers/*.sh)
install(PROGRAMS ${launchers} DESTINATION ${CMAKE_INSTALL_DATADIR}/tandral/launchers)
file(GLOB manual_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/man/*.6)
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES doc/README.installed RENAME README DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES doc/sysop_guide.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian's package puts its own machine-readable copyright file in this place.
install(FILES LICENSE RENAME copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
