# cpack -G DEB (from the release build): the program, its files, the desktop entry, its icon and
# the AppStream metadata, installed under /usr; the dependencies come from the shared libraries the
# program links (dpkg-shlibdeps, from dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vantor")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-block puzzle game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pieces of four cells fall into a board ten cells wide: move, turn and drop\nthem so that full rows clear and score. Played with the mouse as the finger,\nthe keyboard or a game controller; every game is kept as a replay.")
set(CPACK_PACKAGE_CONTACT "Vantor developers <developers@vantor.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
