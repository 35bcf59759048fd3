# `cpack -G DEB` in the build folder: one package with the library, header,
# CMake and pkg-config files and the resources, installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME libqmzarsdk)
set(CPACK_PACKAGE_VENDOR "libQMZARSDK developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time face beautification of video frames on OpenGL")
set(CPACK_PACKAGE_DESCRIPTION
  "A shared library that finds faces and their landmarks in video frames, smooths, whitens and warms the skin, \
enlarges the eyes, slims the chin, applies colour filters and draws stickers that follow the head, rendering \
through a headless EGL context on Mesa. With its header, CMake package, pkg-config file, face models and \
shader and sticker resources.")
# Install time sees the real prefix (/usr) and the staging folder as DESTDIR,
# so the pkg-config file is written with the prefix it will have.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_VENDOR}")
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# dpkg-shlibdeps sees only libEGL; the context comes from Mesa's surfaceless
# platform and its software rasteriser, which libEGL loads at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl-mesa0, libgl1-mesa-dri")
include(CPack)
