# Runs EXE with ARGS ("|"-separated) and passes only if it exits with an error and names
# the refused flag in its output.
string(REPLACE "|" ";" arguments "${ARGS}")
execute_process(COMMAND ${EXE} ${arguments} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 20)
list(GET arguments 1 flag)
if(code EQUAL 0 OR NOT code MATCHES "^[0-9]+$")
  message(FATAL_ERROR "${EXE} ${ARGS}: expected a refusal, got \"${code}\"\n${out}${err}")
endif()
string(FIND "${out}${err}" "${flag}" named)
if(named EQUAL -1)
  message(FATAL_ERROR "${EXE} ${ARGS}: the message does not name ${flag}:\n${out}${err}")
endif()
message(STATUS "refused: ${out}${err}")
