# Install step: enters the installed component libraries into the system store of the installed
# tree (<libdir>/qzvortak/registry.txt), with the installed qzregsvr. QZ_BINDIR, QZ_COMPONENTDIR
# and QZ_COMPONENTS are set by the install script before it runs this.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(component IN LISTS QZ_COMPONENTS)
  set(library ${root}/${QZ_COMPONENTDIR}/${component})
  message(STATUS "Registering: ${library}")
  execute_process(COMMAND ${root}/${QZ_BINDIR}/qzregsvr --system ${library} RESULT_VARIABLE status
                  OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "qzregsvr --system ${library} failed (${status})")
  endif()
endforeach()
