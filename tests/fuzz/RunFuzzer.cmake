# cmake -DFUZZER=<binary> -DCORPUS=<folder> -DRUNS=<count> -P RunFuzzer.cmake
#
# Writes the fuzzer's seed corpus into CORPUS (emptied first), then runs RUNS
# inputs from it with a fixed seed. Any crash, sanitizer report, leak or
# failed check ends the fuzzer with a non-zero status and fails the test.
foreach(required FUZZER CORPUS RUNS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "RunFuzzer.cmake needs -D${required}=...")
  endif()
endforeach()

execute_process(COMMAND ${FUZZER} -zept_seeds=${CORPUS} RESULT_VARIABLE seeded)
if(NOT seeded EQUAL 0)
  message(FATAL_ERROR "${FUZZER} could not write its seeds (${seeded})")
endif()

# The input limit covers the largest seed, so every seed is read whole (a
# collision layer's record runs to many kilobytes), and never falls below the
# 4 KB that the smaller targets' mutations have room in.
set(max_len 4096)
file(GLOB seeds ${CORPUS}/*)
foreach(seed ${seeds})
  file(SIZE ${seed} size)
  if(size GREATER max_len)
    set(max_len ${size})
  endif()
endforeach()

# An input that runs past the time-out is a hang, a failure. The time-out
# is wall-clock time, which a loaded machine stretches many times over: the
# script targets' inputs may spend half a second of CPU time in each of a
# dozen script entries, some seconds under the sanitizers and tens of
# seconds on two busy cores. Five minutes lies past any machine's pace and
# still ends a hang well inside the entry's own time-out.
execute_process(
  COMMAND ${FUZZER} -runs=${RUNS} -seed=1 -max_len=${max_len} -timeout=300 -rss_limit_mb=2048
          -malloc_limit_mb=512 -print_final_stats=1 -artifact_prefix=${CORPUS}- ${CORPUS}
  RESULT_VARIABLE fuzzed)
if(NOT fuzzed EQUAL 0)
  message(FATAL_ERROR "${FUZZER} found a fault (exit ${fuzzed}); the failing input is ${CORPUS}-<kind>-<hash>, "
                      "and running the fuzzer on that file alone repeats it")
endif()
