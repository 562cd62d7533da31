# Fuzz targets (fuzz/README.md).
#
# With QZ_FUZZ=ON (Clang) each target is a libFuzzer binary. The libraries it links are built once
# more for it, instrumented for coverage and the sanitizers, as static libraries named <library>_fuzz:
# the component libraries, the tools and the tests of the tree stay as they are (an instrumented
# shared library would need the sanitizer runtime of the process that loads it).
# Otherwise a target is a driver that runs the files and folders it is given through the target.
# Either way ctest runs every target once over its committed corpus.
include_guard(DIRECTORY)

option(QZ_FUZZ "Build the fuzz targets for libFuzzer (Clang)" OFF)
if(QZ_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "QZ_FUZZ needs Clang: configure with CC=clang CXX=clang++")
endif()

set(QZ_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

# <library>_fuzz: the sources of a library of the tree compiled again, instrumented, into a static
# library; the project libraries it links are replaced by their own _fuzz copies.
function(qz_fuzz_library library)
  if(TARGET ${library}_fuzz)
    return()
  endif()
  get_target_property(sources ${library} SOURCES)
  get_target_property(folder ${library} SOURCE_DIR)
  list(TRANSFORM sources PREPEND ${folder}/ REGEX "^[^/]")
  add_library(${library}_fuzz STATIC ${sources})
  target_include_directories(${library}_fuzz
    PRIVATE $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>
    INTERFACE $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(${library}_fuzz PRIVATE $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
  target_compile_options(${library}_fuzz PRIVATE -fsanitize=fuzzer-no-link ${QZ_FUZZ_SANITIZERS})
  get_target_property(dependencies ${library} LINK_LIBRARIES)
  if(dependencies)
    qz_fuzz_dependencies(dependencies ${dependencies})
    target_link_libraries(${library}_fuzz PUBLIC ${dependencies})
  endif()
endfunction()

# The libraries to link in a fuzz build: a library built in the tree becomes its _fuzz copy;
# imported and system libraries stay.
function(qz_fuzz_dependencies out)
  set(mapped)
  foreach(dependency IN LISTS ARGN)
    set(copy FALSE)
    if(TARGET ${dependency})
      get_target_property(imported ${dependency} IMPORTED)
      get_target_property(type ${dependency} TYPE)
      if(NOT imported AND type MATCHES "^(STATIC|SHARED)_LIBRARY$")
        set(copy TRUE)
      endif()
    endif()
    if(copy)
      qz_fuzz_library(${dependency})
      list(APPEND mapped ${dependency}_fuzz)
    else()
      list(APPEND mapped ${dependency})
    endif()
  endforeach()
  set(${out} ${mapped} PARENT_SCOPE)
endfunction()

# qz_fuzz_target(<target> <folder> LIBRARIES <library>... [SOURCES <file>...] [INCLUDES <dir>...])
# The fuzz target <target> from <folder>/<folder>_fuzzer.cpp beside the calling CMakeLists.txt, with the
# seed corpus <folder>/corpus and, when there is one, the dictionary <folder>/<folder>.dict.
# SOURCES are further files of the tree compiled into the target itself (instrumented with it).
function(qz_fuzz_target target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LIBRARIES;SOURCES;INCLUDES")
  set(home ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  set(corpus ${home}/corpus)
  set(dictionary ${home}/${folder}.dict)
  if(NOT EXISTS ${dictionary})
    set(dictionary "")
  endif()

  add_executable(${target} ${home}/${folder}_fuzzer.cpp ${arg_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/support ${arg_INCLUDES})
  if(QZ_FUZZ)
    qz_fuzz_dependencies(libraries ${arg_LIBRARIES})
    target_link_libraries(${target} PRIVATE ${libraries})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer ${QZ_FUZZ_SANITIZERS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer ${QZ_FUZZ_SANITIZERS})
    add_test(NAME ${target}_corpus COMMAND ${target} -runs=0 ${corpus})
  else()
    if(NOT TARGET qz_fuzz_replay) # the driver, compiled once for every target
      add_library(qz_fuzz_replay OBJECT ${PROJECT_SOURCE_DIR}/fuzz/support/replay_main.cpp)
    endif()
    target_link_libraries(${target} PRIVATE qz_fuzz_replay ${arg_LIBRARIES})
    add_test(NAME ${target}_corpus COMMAND ${target} ${corpus})
  endif()

  # scripts/fuzz finds the targets of a build through these files.
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers ${target})
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets/${target}.target
       CONTENT "$<TARGET_FILE:${target}>\n${corpus}\n${dictionary}\n")
endfunction()
