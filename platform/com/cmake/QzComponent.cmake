# Registration of the build's own component libraries into the store inside the build tree
# (QZ_BUILD_REGISTRY), and tests that run against that store.

# After target is built, qzregsvr enters its classes, interfaces and type library.
function(qz_register_component target)
  add_dependencies(${target} qzregsvr)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env QZCOM_REGISTRY=${QZ_BUILD_REGISTRY} $<TARGET_FILE:qzregsvr> $<TARGET_FILE:${target}>
    COMMENT "Registering ${target}"
    VERBATIM)
endfunction()

# Discovers the GoogleTest cases of test_target and runs them with the build's store, headless
# (no window opens on a developer's display; the desktop tests are in tests/host/desktop).
function(qz_add_test test_target)
  include(GoogleTest)
  gtest_discover_tests(${test_target}
    PROPERTIES ENVIRONMENT "QZCOM_REGISTRY=${QZ_BUILD_REGISTRY}" ENVIRONMENT_MODIFICATION "QZHOST_UI=set:headless"
    DISCOVERY_TIMEOUT 60)
endfunction()
