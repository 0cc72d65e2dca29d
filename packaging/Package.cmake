# The documents a distribution expects beside the programs, and the Debian package made of them all
# (cpack -G DEB in a build configured with -DCMAKE_INSTALL_PREFIX=/usr; ./package.sh does that).

set(QUARROW_CONTACT "The Quarrow developers <dev@quarrow.org>")
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/quarrow)
set(packaging_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# The copyright file carries the licence's own text, one space in, empty lines as " .".
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE license)
string(REGEX REPLACE "^.*\n(Permission)" "\\1" license "${license}")
string(STRIP "${license}" license)
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
set(QUARROW_LICENSE_TEXT " ${license}")
configure_file(packaging/copyright.in ${packaging_dir}/copyright @ONLY)

configure_file(packaging/changelog ${packaging_dir}/changelog COPYONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(
  OUTPUT ${packaging_dir}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -k -f changelog
  WORKING_DIRECTORY ${packaging_dir}
  DEPENDS ${packaging_dir}/changelog
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${packaging_dir}/changelog.gz)
install(FILES ${packaging_dir}/copyright ${packaging_dir}/changelog.gz DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarrow)
set(CPACK_PACKAGE_VENDOR "The Quarrow developers")
set(CPACK_PACKAGE_CONTACT "${QUARROW_CONTACT}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${QUARROW_HOME_PAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find the largest files on a drive")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_SOURCE_DIR}/packaging/description.txt)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Used at run time, not linked: the file manager helper, the fonts the window asks for, Qt's SVG
# plugin, which draws the window's icon where the icon theme has none, and pkexec, through which
# the window lists as administrator.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "xdg-utils, fonts-liberation2, fonts-dejavu-core, libqt6svg6, pkexec")
# From Debian 13 on the plugins are a package of their own (tools/packages.sh installs it there).
execute_process(COMMAND dpkg-query -W -f=\${Status} qt6-svg-plugins OUTPUT_VARIABLE svg_plugins
                ERROR_QUIET)
if(svg_plugins MATCHES "install ok installed")
  string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", qt6-svg-plugins")
endif()
# Where they run, drive labels and kinds come from UDisks2, and Wayland is drawn on natively.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "udisks2, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
