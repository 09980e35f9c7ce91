# Debian packages, one per install component (cd build && cpack -G DEB):
#   tavro-plugin  the plug-in and its platform libraries
#   tavro-host    the reference host, its man page, desktop entry and icon
#   tavro-dev     headers, pkg-config and CMake files for building another host
# Dependencies on other packages come from the libraries each one links
# (dpkg-shlibdeps); between ours, the same version exactly.
set(CPACK_PACKAGE_NAME tavro)
set(CPACK_PACKAGE_VENDOR "Tavro")
set(CPACK_PACKAGE_CONTACT "Tavro developers <tavro@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Outgoing-invoice query and mirror-invoice printing plug-in for an ERP")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL plugin host dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own libraries, for dpkg-shlibdeps to find inside the packages being made.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)

set(CPACK_DEBIAN_PLUGIN_PACKAGE_NAME tavro-plugin)
set(CPACK_DEBIAN_PLUGIN_DESCRIPTION "Tavro plug-in library
 The outgoing-invoice query screen, the mirror-invoice prints in five layouts and the
 SOAP data-contract registrations, loaded by the ERP host with its database session.")
set(CPACK_DEBIAN_PLUGIN_PACKAGE_SECTION libs)
# Qt's own texts in Portuguese come with the translations package.
set(CPACK_DEBIAN_PLUGIN_PACKAGE_DEPENDS "qt6-translations-l10n")

set(CPACK_DEBIAN_HOST_PACKAGE_NAME tavro-host)
set(CPACK_DEBIAN_HOST_DESCRIPTION "Reference host of the Tavro plug-in library
 Loads the plug-in with its own host database (SQLite or PostgreSQL): main window,
 mirror-invoice window and a command line for demo data, SQL, prints and exports.")
set(CPACK_DEBIAN_HOST_PACKAGE_DEPENDS "tavro-plugin (= ${PROJECT_VERSION}), libqt6svg6")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME tavro-dev)
set(CPACK_DEBIAN_DEV_DESCRIPTION "Development files of the Tavro plug-in library
 Headers, pkg-config file and CMake package for a host that loads the plug-in.")
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "tavro-plugin (= ${PROJECT_VERSION}), qt6-base-dev")

include(CPack)
