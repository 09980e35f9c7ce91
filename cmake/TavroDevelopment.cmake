# The files another host builds against (the tavro-dev package): the exports,
# the shared declaration of the mirror-invoice window, and the public headers
# of the platform libraries those use, under include/tavro/ spelled as in the
# tree ("platform/db/query.h"), so the installed headers stand alone; a
# pkg-config file and a CMake package naming the libraries to link.
set(TAVRO_HOST_API_LIBS tavro_textprinter tavro_ui tavro_db tavro_files)
set(TAVRO_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/tavro)

install(FILES ${PROJECT_SOURCE_DIR}/include/tavro_exports.h ${PROJECT_SOURCE_DIR}/include/TF_Espelho_Nota_Saida.h
  DESTINATION ${TAVRO_INCLUDEDIR} COMPONENT dev)
foreach(lib ${TAVRO_HOST_API_LIBS})
  get_target_property(headers ${lib} TAVRO_PUBLIC_HEADERS)
  get_target_property(dir ${lib} TAVRO_MODULE_DIR)
  file(RELATIVE_PATH spelled ${PROJECT_SOURCE_DIR}/src ${dir})
  foreach(header ${headers})
    get_filename_component(subdir ${header} DIRECTORY)
    install(FILES ${dir}/${header} DESTINATION ${TAVRO_INCLUDEDIR}/${spelled}/${subdir} COMPONENT dev)
  endforeach()
endforeach()

set(TAVRO_PC_LIBS "")
foreach(lib ${TAVRO_HOST_API_LIBS})
  string(APPEND TAVRO_PC_LIBS " -l${lib}")
endforeach()
file(RELATIVE_PATH TAVRO_PC_TO_PREFIX ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(${PROJECT_SOURCE_DIR}/cmake/tavro-plugin.pc.in ${CMAKE_BINARY_DIR}/tavro-plugin.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/tavro-plugin.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

include(CMakePackageConfigHelpers)
set(TAVRO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/TavroPlugin)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TavroPluginConfig.cmake.in
  ${CMAKE_BINARY_DIR}/TavroPluginConfig.cmake INSTALL_DESTINATION ${TAVRO_CMAKE_DIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/TavroPluginConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/TavroPluginConfig.cmake ${CMAKE_BINARY_DIR}/TavroPluginConfigVersion.cmake
  DESTINATION ${TAVRO_CMAKE_DIR} COMPONENT dev)
