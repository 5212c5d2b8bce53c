# cpureport's tests on Windows.
if(WIN32)
  # The Windows tool decodes the dump of the build machine as the kernel saw that processor
  # (the speed is given, not measured).
  if(ZEMBRA_TESTS)
    string(REPLACE ";" "|" cpureport_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
    add_test(NAME cpureport.DumpAgreesWithTheKernel
             COMMAND ${CMAKE_COMMAND}
                     "-DEMULATOR=${cpureport_emulator}" "-DTOOL=$<TARGET_FILE:cpureport>"
                     "-DCPUINFO=${CMAKE_SOURCE_DIR}/tests/data/cpuid-this-machine.cpuinfo"
                     "-DFLAGS=${CMAKE_SOURCE_DIR}/tests/data/kernel-flag-names.tsv"
                     "-DARGS=--tsv|--mhz|2596|--dump|Z:${CMAKE_SOURCE_DIR}/tests/data/cpuid-this-machine.txt"
                     -P ${CMAKE_SOURCE_DIR}/tests/cpureport_kernel_rows.cmake)
    # The live processor and the load meter of the Windows build.
    add_test(NAME cpureport.LiveWithUsage COMMAND cpureport --tsv --mhz 1000 --usage)
    set_tests_properties(cpureport.LiveWithUsage PROPERTIES PASS_REGULAR_EXPRESSION "10\tUsage\t[0-9]+")
    # Wine has no processor counters: no speed-counter rows, the pages as without them.
    add_test(NAME cpureport.LiveWithoutSpeedCounters COMMAND cpureport --mhz 1000)
    set_tests_properties(cpureport.LiveWithoutSpeedCounters PROPERTIES
                         PASS_REGULAR_EXPRESSION "Virtual processors: [0-9]+\r?\n\r?\n== "
                         FAIL_REGULAR_EXPRESSION "Nominal speed|Current speed|Current performance")
    add_test(NAME cpureport.MissingDumpFails COMMAND cpureport --dump Z:/no/such/dump.txt)
    set_tests_properties(cpureport.MissingDumpFails PROPERTIES
                         PASS_REGULAR_EXPRESSION "cannot read the dump file")
    set_tests_properties(cpureport.DumpAgreesWithTheKernel cpureport.LiveWithUsage
                         cpureport.LiveWithoutSpeedCounters cpureport.MissingDumpFails
                         PROPERTIES LABELS win TIMEOUT 120)
  endif()
endif()
