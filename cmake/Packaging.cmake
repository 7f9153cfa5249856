# Installing the game and packaging it for Debian:
#   cmake --install build --prefix /usr/local
#   cd build && cpack -G DEB
include(GNUInstallDirs)

# Debian keeps games in /usr/games and /usr/local/games, which are on every
# user's PATH (though not on root's).
set(BACKGAMMON_INSTALL_BINDIR games CACHE STRING
    "Folder under the installation prefix that receives the game")

# Who looks after the package: an address on a domain reserved for examples
# (RFC 2606), as the project has no mail host of its own.
set(BACKGAMMON_MAINTAINER "Backgammon Maintainers <backgammon@example.org>")

configure_file(console/backgammon.6.in ${PROJECT_BINARY_DIR}/backgammon.6 @ONLY)
configure_file(cmake/debian/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)

# Debian ships manual pages and changelogs compressed; gzip -n stores no name
# or time, so that the same sources give the same bytes. Done when
# configuring, so that installing needs nothing that only a full build makes.
find_program(BACKGAMMON_GZIP gzip)
set(BACKGAMMON_MAN_PAGE ${PROJECT_BINARY_DIR}/backgammon.6)
set(BACKGAMMON_CHANGELOG ${PROJECT_BINARY_DIR}/changelog)
if(BACKGAMMON_GZIP)
    execute_process(COMMAND ${BACKGAMMON_GZIP} -9nkf backgammon.6 changelog
                    WORKING_DIRECTORY ${PROJECT_BINARY_DIR} RESULT_VARIABLE gzip_status)
    if(NOT gzip_status EQUAL 0)
        message(FATAL_ERROR "gzip could not compress the manual page and the changelog")
    endif()
    string(APPEND BACKGAMMON_MAN_PAGE .gz)
    string(APPEND BACKGAMMON_CHANGELOG .gz)
endif()

install(TARGETS backgammon RUNTIME DESTINATION ${BACKGAMMON_INSTALL_BINDIR})
install(FILES ${BACKGAMMON_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES README.md cmake/debian/copyright ${BACKGAMMON_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME backgammon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Play one game of backgammon against the computer in a text terminal.
The board is drawn as a small text picture after every move, and you type
your moves as the starting points of the checkers to move. The computer
picks its moves with a small neural network whose trained weights are built
into the program. There is no doubling cube; a win is double when the loser
has borne off no checker.")
set(CPACK_PACKAGE_CONTACT "${BACKGAMMON_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program needs (libstdc++, libc, ...) found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
