# Compiler settings shared by every target of the project.

# The project's warnings, on an interface target that every target of the project links
# (qz_link_warnings, at the end of the top-level CMakeLists.txt).
add_library(qz_warnings INTERFACE)
target_compile_options(qz_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                                             -Wcast-align -Woverloaded-virtual -Wformat=2 $<$<BOOL:${QZ_WERROR}>:-Werror>)

# The targets defined in dir and the folders below it, into out.
function(qz_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    qz_targets_below(${folder} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Links qz_warnings into every target defined in dir and the folders below it.
function(qz_link_warnings dir)
  qz_targets_below(${dir} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE qz_warnings)
    endif()
  endforeach()
endfunction()

# Every GoogleTest executable defined in a folder below tests/ compiles with the precompiled
# header of qz_test_pch (helper programs of the tests keep their own options).
function(qz_share_test_pch)
  qz_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(folder ${target} SOURCE_DIR)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    string(FIND "${folder}/" "${PROJECT_SOURCE_DIR}/tests/" atTests)
    if(type STREQUAL "EXECUTABLE" AND atTests EQUAL 0 AND NOT target STREQUAL "qz_test_pch"
       AND "${libraries}" MATCHES "GTest::")
      set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM qz_test_pch)
    endif()
  endforeach()
endfunction()

# Debian's build flags (dpkg-buildflags), with every hardening feature: fortified functions, the
# stack protector, and full RELRO with BIND_NOW. The package recipe in the README turns them on.
option(QZ_DEBIAN_BUILDFLAGS "Compile and link with Debian's build flags, all hardening on (dpkg-buildflags)" OFF)
if(QZ_DEBIAN_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(QZ_DEBIAN_${kind} UNIX_COMMAND "${flags}")
  endforeach()
  add_compile_options(${QZ_DEBIAN_CPPFLAGS} ${QZ_DEBIAN_CXXFLAGS})
  add_link_options(${QZ_DEBIAN_LDFLAGS})
endif()

if(QZ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
# Source and build paths as the compiler records them (debug information, __FILE__) start with
# "./", so that no installed file holds the folder the tree was built in; a debugger started in
# the source folder finds the sources.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)

# Shared objects must not leave undefined symbols for the loader to find later.
add_link_options(LINKER:--no-undefined)

# A component library: a shared object named without the "lib" prefix, because the
# platform reports a module's name as its file name without extension.
function(qz_component_library target)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Sources of a component library compiled apart, as an object library that the component
# library links (and a test may link too), with the component library's visibility.
function(qz_component_objects target)
  add_library(${target} OBJECT ${ARGN})
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
