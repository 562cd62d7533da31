# What an installed tree carries besides the targets (cmake/QzInstall.cmake): the CMake package
# QzVortak, the pkg-config file qzcom.pc, the documentation with the examples,
# the registration of the component libraries into the system store, and the Debian packages.
include_guard(GLOBAL)
include(CMakePackageConfigHelpers)

set(QZ_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/QzVortak)
set(packageFiles ${PROJECT_SOURCE_DIR}/cmake/package)

# find_package(QzVortak 27.2 CONFIG REQUIRED): QzVortak::qzcom and QzVortak::qzhost. The
# exported targets locate the prefix from the package's own folder, so the tree may move.
if(TARGET qzcom AND TARGET qzhost)
  install(EXPORT QzVortakTargets NAMESPACE QzVortak:: DESTINATION ${QZ_INSTALL_CMAKEDIR} COMPONENT dev)
  configure_package_config_file(${packageFiles}/QzVortakConfig.cmake.in
                                 ${CMAKE_CURRENT_BINARY_DIR}/package/QzVortakConfig.cmake
                                 INSTALL_DESTINATION ${QZ_INSTALL_CMAKEDIR})
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/package/QzVortakConfigVersion.cmake
                                   COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/package/QzVortakConfig.cmake
                ${CMAKE_CURRENT_BINARY_DIR}/package/QzVortakConfigVersion.cmake
          DESTINATION ${QZ_INSTALL_CMAKEDIR} COMPONENT dev)
endif()

# pkg-config qzcom: its prefix is found from the .pc file's own folder (${pcfiledir}).
if(TARGET qzcom)
  set(QZ_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  file(RELATIVE_PATH QZ_PC_TO_PREFIX ${CMAKE_INSTALL_PREFIX}/${QZ_PKGCONFIG_DIR} ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" QZ_PC_TO_PREFIX "${QZ_PC_TO_PREFIX}")
  list(TRANSFORM CMAKE_DL_LIBS PREPEND "-l" OUTPUT_VARIABLE QZ_PC_PRIVATE_LIBS)
  configure_file(${packageFiles}/qzcom.pc.in ${CMAKE_CURRENT_BINARY_DIR}/package/qzcom.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/package/qzcom.pc DESTINATION ${QZ_PKGCONFIG_DIR} COMPONENT dev)
endif()

# Documentation, under <docdir> at the paths it has in the source tree, so that every relative
# link of the documents resolves there too: this README, the gateway framework's (configuration
# file, error numbers), the runtime's and the host services' API, each tool's usage, the notes on
# the fuzz targets, and the examples that the README shows (a sample gateway configuration, the
# example session, and the host examples/consumer with its CMakeLists.txt).
foreach(document README.md platform/tessaro/README.md platform/com/API.md platform/host/API.md
                 tools/qzregsvr/README.md tools/qzclient/README.md tools/qz-test-service/README.md
                 fuzz/README.md examples/gateway.xml examples/ExampleSession.cpp
                 examples/consumer/CMakeLists.txt examples/consumer/consumer.cpp)
  get_filename_component(folder ${document} DIRECTORY)
  install(FILES ${document} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${folder} COMPONENT runtime)
endforeach()

# The system store, written by the installed qzregsvr into the installed tree (DESTDIR included).
get_property(QZ_REGISTERED_COMPONENTS GLOBAL PROPERTY QZ_REGISTERED_COMPONENTS)
if(TARGET qzregsvr AND QZ_REGISTERED_COMPONENTS)
  install(CODE "set(QZ_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(QZ_COMPONENTDIR \"${QZ_INSTALL_COMPONENTDIR}\")
set(QZ_COMPONENTS \"${QZ_REGISTERED_COMPONENTS}\")" COMPONENT registration)
  install(SCRIPT ${packageFiles}/RegisterComponents.cmake COMPONENT registration)
endif()

# Debian packages (cpack -G DEB in the build folder): qzvortak, the libraries, the components,
# the tools and the documentation, whose maintainer scripts register the components into the
# system store and unregister them, and on purge remove what the components' folder still holds;
# and qzvortak-dev, what a host is built with. Their dependencies on Debian's libraries come from
# dpkg-shlibdeps.
set(QZ_INSTALL_FULL_COMPONENTDIR ${CMAKE_INSTALL_PREFIX}/${QZ_INSTALL_COMPONENTDIR})
set(QZ_INSTALL_FULL_BINDIR ${CMAKE_INSTALL_FULL_BINDIR})
string(REPLACE ";" " " QZ_COMPONENT_FILES "${QZ_REGISTERED_COMPONENTS}")
foreach(script postinst prerm postrm)
  configure_file(${packageFiles}/debian/${script}.in ${CMAKE_CURRENT_BINARY_DIR}/package/debian/${script} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                  WORLD_EXECUTE)
endforeach()

set(CPACK_PACKAGE_NAME qzvortak)
set(CPACK_PACKAGE_VENDOR "QZ_VORTAK")
set(CPACK_PACKAGE_CONTACT "QZ_VORTAK maintainers <qzvortak@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "client libraries of the regional sports-medicine information service")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The shlibs file, so that dpkg-shlibdeps gives a host linked with libqzcom or libqzhost the
# dependency qzvortak (>= 27.2).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME qzvortak)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/package/debian/postinst
                                               ${CMAKE_CURRENT_BINARY_DIR}/package/debian/prerm
                                               ${CMAKE_CURRENT_BINARY_DIR}/package/debian/postrm)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME qzvortak-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "qzvortak (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "QZ_VORTAK.so, Lumvek.so and Tessaro.so, the runtime libqzcom and libqzhost, and the tools qzregsvr, qzclient and qz-test-service")
set(CPACK_COMPONENT_DEV_DESCRIPTION
    "headers, the CMake package QzVortak and the pkg-config file qzcom, for building hosts")
include(CPack)
