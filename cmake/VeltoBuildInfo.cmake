# Writes VeltoBuild.h with the commit the tree was built from (empty outside a git
# checkout). Run at every build, it rewrites the header only when the commit changed, so
# nothing is recompiled otherwise. Arguments: -DSOURCE_DIR=... -DOUTPUT=...
execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse --short=12 HEAD
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed)
  set(commit "")
endif()
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "#pragma once\n// Written by the build: the commit this game was built from.\n#define VELTO_COMMIT \"${commit}\"\n")
