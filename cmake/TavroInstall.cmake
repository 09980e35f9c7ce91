# What `cmake --install` lays out and what CPack packs, for a prefix such as
# /usr or /usr/local:
#   bin/tavro-host                               the reference host
#   LIBDIR/libtavro_<module>.so.1                the platform libraries a host shares with the plug-in
#   LIBDIR/tavro/libtavro_plugin.so              the plug-in (a dlopen module: no version suffix)
#   LIBDIR/tavro/libtavro_host{,app}.so.1        the reference host's own libraries
#   include/tavro/...                            the headers a host builds against
#   LIBDIR/pkgconfig/tavro-plugin.pc, LIBDIR/cmake/TavroPlugin/
#   share/man/man1/tavro-host.1, share/applications/tavro-host.desktop,
#   share/icons/hicolor/scalable/apps/tavro-host.svg
# Every binary finds the others relative to itself ($ORIGIN), so the tree works
# wherever it is unpacked.
include(GNUInstallDirs)

set(TAVRO_PLATFORM_LIBS tavro_db tavro_files tavro_textprinter tavro_report tavro_spreadsheet tavro_ui tavro_soap)
set(TAVRO_HOST_LIBS tavro_host tavro_hostapp)
set(TAVRO_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/tavro)

foreach(lib ${TAVRO_PLATFORM_LIBS} ${TAVRO_HOST_LIBS})
  set_target_properties(${lib} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
endforeach()
set_target_properties(${TAVRO_PLATFORM_LIBS} PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(${TAVRO_HOST_LIBS} tavro_plugin PROPERTIES INSTALL_RPATH "$ORIGIN:$ORIGIN/..")
file(RELATIVE_PATH bin_to_libdir ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})
set_target_properties(tavro-host PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_libdir}/tavro:$ORIGIN/${bin_to_libdir}")
# The host looks for the plug-in on this path from its own folder.
target_compile_definitions(tavro_host PRIVATE
  TAVRO_PLUGIN_FROM_BINDIR="${bin_to_libdir}/tavro/libtavro_plugin.so")

install(TARGETS ${TAVRO_PLATFORM_LIBS} EXPORT TavroPluginTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT plugin NAMELINK_COMPONENT dev)
install(TARGETS tavro_plugin LIBRARY DESTINATION ${TAVRO_PRIVATE_LIBDIR} COMPONENT plugin NAMELINK_SKIP)
install(TARGETS ${TAVRO_HOST_LIBS} LIBRARY DESTINATION ${TAVRO_PRIVATE_LIBDIR} COMPONENT host NAMELINK_SKIP)
install(TARGETS tavro-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT host)

install(FILES ${PROJECT_SOURCE_DIR}/host/data/tavro-host.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT host)
install(FILES ${PROJECT_SOURCE_DIR}/host/data/tavro-host.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT host)

# The man page is the commands' own --help texts (scripts/command-reference).
set(man_page ${CMAKE_BINARY_DIR}/man/tavro-host.1)
add_custom_command(OUTPUT ${man_page}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  # A sanitizer build's host would report Qt's process-lifetime caches as leaks.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          ${PROJECT_SOURCE_DIR}/scripts/command-reference $<TARGET_FILE:tavro-host> man ${PROJECT_VERSION} > ${man_page}
  DEPENDS tavro-host ${PROJECT_SOURCE_DIR}/scripts/command-reference
  COMMENT "Writing the man page tavro-host(1)")
add_custom_target(tavro_man_page ALL DEPENDS ${man_page})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT host)

include(cmake/TavroDevelopment.cmake)
include(cmake/TavroPackage.cmake)
