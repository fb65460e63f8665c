# `cmake --install`: the headers, the library with its user-interface module, the broker, and the descriptions
# by which CMake and pkg-config find them. The installed tree may be moved as a whole.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vek)
file(RELATIVE_PATH bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH lib_to_include ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_INCLUDEDIR})

set_target_properties(srbsvr PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
set_target_properties(vek-text PROPERTIES INSTALL_RPATH "$ORIGIN")

install(DIRECTORY vek TYPE INCLUDE FILES_MATCHING PATTERN "*.h")
install(TARGETS vek srbsvr EXPORT vek INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS vek-text DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT vek NAMESPACE vek:: FILE vek-targets.cmake DESTINATION ${package_dir})

write_basic_package_version_file(vek-config-version.cmake COMPATIBILITY SameMinorVersion)
install(FILES cmake/vek-config.cmake cmake/module.cmake ${PROJECT_BINARY_DIR}/vek-config-version.cmake DESTINATION ${package_dir})

configure_file(cmake/vek.pc.in vek.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vek.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
