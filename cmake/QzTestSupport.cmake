# What tests and benchmarks share: the header-only helpers in tests/support (include them as
# "support/Name.h") and the script that compares a type library listing with an expected file.
if(NOT TARGET qz_test_support)
  add_library(qz_test_support INTERFACE)
  target_include_directories(qz_test_support INTERFACE ${PROJECT_SOURCE_DIR}/tests)
endif()
set(QZ_COMPARE_TYPELIB_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/CompareTypelib.cmake)
