# Where each installed file goes, and its RUNPATH. The layout below the prefix:
#
#   <libdir>/libqzcom.so.27.2, libqzhost.so.27.2        the two shared libraries (SOVERSION 27)
#   <libdir>/qzvortak/                                  QZ_VORTAK.so, Lumvek.so, Tessaro.so, the
#                                                       desktop backend and its window and
#                                                       clipboard helpers, and the system
#                                                       registration store
#   <bindir>/                                           qzregsvr, qzclient, qz-test-service
#
# The build tree keeps the desktop backend in the same place relative to libqzhost. Every RUNPATH
# is relative to $ORIGIN, in the build tree and installed, so that either tree can be moved.
include_guard(GLOBAL)
include(GNUInstallDirs)

set(QZ_COMPONENT_FOLDER qzvortak)
set(QZ_INSTALL_COMPONENTDIR ${CMAKE_INSTALL_LIBDIR}/${QZ_COMPONENT_FOLDER})
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

# Install components: runtime (libraries, tools, documentation), dev (headers, CMake package,
# pkg-config file, the unversioned library links) and registration (the system store written
# by the installed qzregsvr; left out of the Debian packages, whose maintainer scripts do it).

# libqzcom and libqzhost: versioned, exported as QzVortak::<target>.
function(qz_install_shared_library target)
  set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                                             INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} EXPORT QzVortakTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)
endfunction()

# A shared object of the components' folder: it finds its neighbours and the two libraries one
# folder up. REGISTER: a component library, entered in the system store at install.
function(qz_install_component target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "REGISTER" "" "")
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN:$ORIGIN/..")
  install(TARGETS ${target} LIBRARY DESTINATION ${QZ_INSTALL_COMPONENTDIR} COMPONENT runtime)
  if(arg_REGISTER)
    # component libraries carry no "lib" prefix (qz_component_library)
    set_property(GLOBAL APPEND PROPERTY QZ_REGISTERED_COMPONENTS ${target}${CMAKE_SHARED_LIBRARY_SUFFIX})
  endif()
endfunction()

# A program of <bindir>.
function(qz_install_program target)
  file(RELATIVE_PATH toLibraries ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${toLibraries}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endfunction()

# Public headers: the folder <dir>/<name> becomes <includedir>/<name>.
function(qz_install_headers folder)
  install(DIRECTORY ${folder} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev ${ARGN})
endfunction()
