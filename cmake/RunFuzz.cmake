# cmake -DFUZZER=... -DSEEDS=... -DWORK=... -DARTIFACTS=... -DSECONDS=... -P RunFuzz.cmake
# Runs one libFuzzer program for a few seconds. The committed seeds are read, never written:
# libFuzzer adds what it finds to the first folder it is given, which is a fresh one per run.
if(NOT IS_DIRECTORY ${SEEDS})
  message(FATAL_ERROR "no committed seeds at ${SEEDS}: add a few inputs there")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK} ${ARTIFACTS})
get_filename_component(name ${FUZZER} NAME)
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -runs=2000000 -timeout=10 -rss_limit_mb=2048
          -max_len=65536 -print_final_stats=1 -artifact_prefix=${ARTIFACTS}/${name}- ${WORK} ${SEEDS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${name} found a failing input (exit ${result}); it is in ${ARTIFACTS}. "
                      "Fix the fault and add the input to ${SEEDS} so it is replayed from now on.")
endif()
