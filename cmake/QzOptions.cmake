# Compiler settings shared by every target of the project.

# The project's warnings, on an interface target that every target of the project links
# (qz_link_warnings, at the end of the top-level CMakeLists.txt).
add_library(qz_warnings INTERFACE)
target_compile_options(qz_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                                             -Wcast-align -Woverloaded-virtual -Wformat=2 $<$<BOOL:${QZ_WERROR}>:-Werror>)

# Links qz_warnings into every target defined in dir and the folders below it.
function(qz_link_warnings dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE qz_warnings)
    endif()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    qz_link_warnings(${folder})
  endforeach()
endfunction()

if(QZ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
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
