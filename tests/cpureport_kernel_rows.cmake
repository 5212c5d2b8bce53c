# Runs the Windows cpureport under the emulator on the dump of the build machine and checks
# the rows that the kernel's own view of that processor decides: vendor, family, model,
# stepping, name, processor count and each feature bit the kernel names. The other rows
# are covered by the decoding tests.
#   -DEMULATOR=a|b|c  -DTOOL=path  -DARGS=a|b|c  -DCPUINFO=path  -DFLAGS=path
cmake_policy(VERSION 3.25)
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${emulator} ${TOOL} ${args}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpureport exited with ${rc}: ${err}")
endif()
string(REPLACE "\r\n" "\n" out "\n${out}")

file(STRINGS "${CPUINFO}" kernel_lines)
foreach(line IN LISTS kernel_lines)
  if(line MATCHES "^([^#:][^:]*[^ \t:])[ \t]*:[ ]?(.*)$")
    string(REPLACE " " "_" key "${CMAKE_MATCH_1}")
    set("kernel_${key}" "${CMAKE_MATCH_2}")
  endif()
endforeach()

set(failures "")
function(expect_row page property value)
  if(NOT out MATCHES "\n${page}\t${property}\t([^\n]*)")
    set(failures "${failures}\n  no row ${page} ${property}" PARENT_SCOPE)
  elseif(NOT CMAKE_MATCH_1 STREQUAL value)
    set(failures "${failures}\n  ${page} ${property}: '${CMAKE_MATCH_1}', the kernel says '${value}'"
        PARENT_SCOPE)
  endif()
endfunction()

expect_row(90 "Available processors" "${kernel_processors}")
expect_row(60 "Signature" "${kernel_vendor_id}")
expect_row(30 "Family" "${kernel_cpu_family}")
expect_row(30 "Model" "${kernel_model}")
expect_row(30 "Stepping" "${kernel_stepping}")
expect_row(10 "Name" "${kernel_model_name}")

string(REPLACE " " ";" kernel_flags "${kernel_flags}")
file(STRINGS "${FLAGS}" flag_lines REGEX "^[0-9]")
set(checked 0)
foreach(line IN LISTS flag_lines)
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 0 page)
  list(GET fields 1 mnemonic)
  list(GET fields 2 flag)
  string(REPLACE "+" "\\+" pattern "${mnemonic}")
  if(NOT out MATCHES "\n${page}\t${pattern}\t([^\n]*)")
    continue()  # not a row of this vendor's layout
  endif()
  math(EXPR checked "${checked} + 1")
  if(flag IN_LIST kernel_flags)
    set(expected Yes)
  else()
    set(expected No)
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL expected)
    set(failures "${failures}\n  ${page} ${mnemonic}: '${CMAKE_MATCH_1}', the kernel's '${flag}' says ${expected}")
  endif()
endforeach()
if(checked EQUAL 0)
  set(failures "${failures}\n  no feature row of the kernel's list in the report")
endif()

if(failures)
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/cpureport-actual.tsv" "${out}")
  message(FATAL_ERROR "the report disagrees with ${CPUINFO}:${failures}\n"
                      "(the report is in ${CMAKE_CURRENT_BINARY_DIR}/cpureport-actual.tsv)")
endif()
