# Runs the Windows cpureport under the emulator and compares its standard output, line
# ends aside, with a reference report made by the native tool.
#   -DEMULATOR=a|b|c  -DTOOL=path  -DEXPECTED=path  -DARGS=a|b|c
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${emulator} ${TOOL} ${args}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpureport exited with ${rc}: ${err}")
endif()
string(REPLACE "\r\n" "\n" out "${out}")
file(READ "${EXPECTED}" expected)
if(NOT out STREQUAL expected)
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/cpureport-actual.tsv" "${out}")
  message(FATAL_ERROR "the report differs from ${EXPECTED}; it is in "
                      "${CMAKE_CURRENT_BINARY_DIR}/cpureport-actual.tsv")
endif()
