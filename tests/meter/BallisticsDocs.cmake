# Runs the ballistics program and holds the published figures to what it makes now: it must exit 0
# (every figure inside the standard), docs/ballistics.csv must be its CSV byte for byte, and the
# README must show its table as printed.
#   cmake -DTOOL=... -DOUT=... -DSOURCE=... -P BallisticsDocs.cmake
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${TOOL} --csv ${OUT}/ballistics.csv --png ${OUT}/ballistics.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE table ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ballistics exited with ${rc}:\n${table}${errors}")
endif()
if(NOT EXISTS ${OUT}/ballistics.png)
  message(FATAL_ERROR "ballistics wrote no picture")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/ballistics.csv
                        ${SOURCE}/docs/ballistics.csv RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "docs/ballistics.csv is not what ballistics makes now "
                      "(cmake --build --preset native --target ballistics-docs)")
endif()
file(READ ${SOURCE}/README.md readme)
string(FIND "${readme}" "${table}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "README.md does not show the table ballistics prints now:\n${table}")
endif()
