# The Debian package, made by CPack from the install rules (dist/CMakeLists.txt):
#   cpack --config build/CPackConfig.cmake -B build/package   writes build/package/melondrive_VERSION_ARCH.deb
# Its dependencies are read from the libraries the program links (dpkg-shlibdeps), plus the
# font it draws its UI with; xdg-open (web links) is recommended, not required.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME melondrive)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Melon Drive developers")
set(CPACK_PACKAGE_CONTACT "Melon Drive developers <melondrive@example.org>" CACHE STRING "Maintainer of the package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D driving game: cargo runs, levels and a police chase")
set(CPACK_PACKAGE_DESCRIPTION "Melon Drive is a single-player 3D driving game: a garage of eight
vehicles to buy and paint, cargo runs that carry watermelons for pay,
numbered levels that unlock each other, a police chase, free driving and
collectible coins.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
