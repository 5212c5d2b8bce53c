# One bounded run of a fuzz target: a fresh corpus folder (new inputs go there, the seeds
# are only read), crash inputs kept under ARTIFACTS. Fails when the target finds a fault.
foreach(v FUZZER SEEDS CORPUS ARTIFACTS SECONDS)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "RunFuzzer.cmake: ${v} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${CORPUS})
file(MAKE_DIRECTORY ${CORPUS} ${ARTIFACTS})
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -print_final_stats=1
          -artifact_prefix=${ARTIFACTS}/ ${CORPUS} ${SEEDS}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} found a fault (exit ${rc}); the input is in ${ARTIFACTS}")
endif()
