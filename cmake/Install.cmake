# What `cmake --install` puts under the prefix and `cpack -G DEB` packages:
# the library with its soname links, the public header, a relocatable CMake
# package, a pkg-config file and, from tools/, the run-time resources.
include(CMakePackageConfigHelpers)

set(QMZ_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/QMZARSDK)

install(TARGETS QMZARSDK EXPORT QMZARSDKTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The header keeps its source tree's relative include of the image type.
install(FILES ${PROJECT_SOURCE_DIR}/sdk/QMZARSDK.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/QMZARSDK)
install(FILES ${PROJECT_SOURCE_DIR}/gpuimg/ZemImgMat.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/QMZARSDK/gpuimg)

install(EXPORT QMZARSDKTargets NAMESPACE QMZARSDK:: DESTINATION ${QMZ_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QMZARSDKConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QMZARSDKConfig.cmake
  INSTALL_DESTINATION ${QMZ_INSTALL_CMAKEDIR}
  PATH_VARS QMZ_INSTALL_RESOURCEDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QMZARSDKConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QMZARSDKConfig.cmake ${PROJECT_BINARY_DIR}/QMZARSDKConfigVersion.cmake
  DESTINATION ${QMZ_INSTALL_CMAKEDIR})

# pkg-config has no portable way to name paths relative to the .pc file that
# still lets it drop -I/usr/include, so the prefix is written in when it is
# known: at install time. The first pass fills in everything else and keeps
# the placeholder.
set(prefix "@prefix@")
configure_file(${PROJECT_SOURCE_DIR}/cmake/qmzarsdk.pc.in ${PROJECT_BINARY_DIR}/install/qmzarsdk.pc.in @ONLY)
unset(prefix)
install(CODE "
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${PROJECT_BINARY_DIR}/install/qmzarsdk.pc.in\" \"${PROJECT_BINARY_DIR}/install/qmzarsdk.pc\" @ONLY)
  file(INSTALL \"${PROJECT_BINARY_DIR}/install/qmzarsdk.pc\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")")

include(${PROJECT_SOURCE_DIR}/cmake/Packaging.cmake)
