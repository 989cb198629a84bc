# `cmake --install <build> [--prefix P]`: the program in bin/, its data in
# share/wallwatch/data (where it looks from bin/), a menu entry and an icon.
include(GNUInstallDirs)
install(TARGETS wallwatch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/data/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/wallwatch/data
        PATTERN "README.md" EXCLUDE)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/wallwatch.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/wallwatch.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
