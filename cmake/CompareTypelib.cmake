# Runs `qzregsvr --typelib LIBRARY` and compares its listing with the file EXPECTED.
execute_process(COMMAND ${TOOL} --typelib ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qzregsvr --typelib failed: ${status}")
endif()
file(READ ${EXPECTED} expected)
if(NOT listing STREQUAL expected)
  message(FATAL_ERROR "type library listing differs from ${EXPECTED}:\n${listing}")
endif()
