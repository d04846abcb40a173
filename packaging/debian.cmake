# The Debian package, quillnest_<version>_<arch>.deb, made by CPack from the install rules
# (scripts/package builds it). The libraries the programs link are found by dpkg-shlibdeps;
# what they load at run time without linking it is declared here by hand.

set(QUILLNEST_PACKAGE_MAINTAINER "The Quillnest developers <maintainers@quillnest.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillnest)
set(CPACK_PACKAGE_VENDOR "The Quillnest developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLNEST_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Loaded, not linked: the QML modules that the screens import; the Wayland platform plugin;
# the SVG icon engine that draws the window's icon; the certificates that HTTPS needs; the
# fonts the screens are drawn in (Chinese with Simplified shapes, colour emoji).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qml6-module-qtqml, qml6-module-qtqml-workerscript, qml6-module-qtquick, \
qml6-module-qtquick-templates, qml6-module-qtquick-window, qt6-wayland, libqt6svg6, \
ca-certificates, fonts-noto-cjk, fonts-noto-color-emoji")

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for a team's daily work logs")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillnest reads the diary that a small team keeps on its own diary server:
every day, each author writes what got done, where they got stuck, and a few
free words. It lists the days newest first with one row per entry and shows
an entry in full; it never writes to the server. Its interface is in
Simplified Chinese, and it runs on Linux phones and desktops, under Wayland
and X11.

The package also holds quillnest-feed, which prints what the app would show
for a diary address, for the people who run a diary server.")

# What Debian's policy asks of every package and the install rules leave out: compressed
# manual pages, and the copyright file and changelog in /usr/share/doc/quillnest.
set(CPACK_QUILLNEST_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_QUILLNEST_RELEASE_DATE ${QUILLNEST_RELEASE_DATE})
set(CPACK_QUILLNEST_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_policy_files.cmake)

include(CPack)
