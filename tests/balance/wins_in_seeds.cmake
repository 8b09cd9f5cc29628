# Runs one scenario once for each seed of a list and passes when at least MIN_WINS of the runs pass: a race
# may be lost to an unlucky draw of the grid now and then, as long as it is won in most.
# cmake -DSIM=... -DSCRIPT=... -DASSETS=... -DSEEDS="1;2;3" -DMIN_WINS=2 -P wins_in_seeds.cmake
set(wins 0)
set(runs 0)
foreach(seed ${SEEDS})
  execute_process(COMMAND ${SIM} --script ${SCRIPT} --seed ${seed} --prefs :memory: --assets ${ASSETS}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  math(EXPR runs "${runs} + 1")
  string(REGEX MATCH "Position = [0-9]+" place "${out}")
  string(REGEX MATCH "Timelap = [0-9.]+" time "${out}")
  if(result EQUAL 0)
    math(EXPR wins "${wins} + 1")
    message(STATUS "seed ${seed}: won (${place}, ${time})")
  else()
    message(STATUS "seed ${seed}: lost (${place}, ${time})\n${out}${err}")
  endif()
endforeach()
message(STATUS "${wins} of ${runs} won, at least ${MIN_WINS} wanted")
if(wins LESS MIN_WINS)
  message(FATAL_ERROR "won ${wins} of ${runs}")
endif()
