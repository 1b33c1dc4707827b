# rv_add_gtest(NAME SOURCES ... [LIBS ...] [LABELS ...])
# Natively every test case becomes its own ctest test; in the cross builds a test executable is one
# ctest test run under the Wine wrapper (discovering cases through Wine would start it twice).
if(CMAKE_CROSSCOMPILING)
  include(RvGTestMingw)
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

function(rv_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
    if(ARG_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
  else()
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# rv_add_run_check(NAME EXIT CODE [STDOUT REGEX] [STDERR REGEX] [STDERR_LINES N] COMMAND PROG ARGS...)
# A test that runs a program (under the cross build's emulator) and requires both its exit code and
# its output; PROG may be a target name.
function(rv_add_run_check name)
  cmake_parse_arguments(ARG "" "EXIT;STDOUT;STDERR;STDERR_LINES" "COMMAND" ${ARGN})
  list(POP_FRONT ARG_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  set(checks -DEXIT=${ARG_EXIT})
  foreach(what STDOUT STDERR STDERR_LINES)
    if(DEFINED ARG_${what})
      list(APPEND checks "-D${what}=${ARG_${what}}")
    endif()
  endforeach()
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} ${checks} -P ${PROJECT_SOURCE_DIR}/cmake/RvRunCheck.cmake --
                   ${CMAKE_CROSSCOMPILING_EMULATOR} ${program} ${ARG_COMMAND})
endfunction()

# rv_add_module_surface_test(NAME TARGET MODULE EXPORTS name,...)
# What a plug-in module shows the outside (tests/plugin/CheckModule.cmake): exactly these exports,
# and only libraries every system has, besides the runtimes of this build's sanitizers.
function(rv_add_module_surface_test name)
  cmake_parse_arguments(ARG "" "MODULE;EXPORTS" "" ${ARGN})
  set(runtimes ${RV_SANITIZE})
  list(TRANSFORM runtimes REPLACE "^address$" "asan")
  list(TRANSFORM runtimes REPLACE "^undefined$" "ubsan")
  list(TRANSFORM runtimes REPLACE "^thread$" "tsan")
  string(REPLACE ";" "," runtimes "${runtimes}")
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:${ARG_MODULE}> -DOBJDUMP=${CMAKE_OBJDUMP}
                   -DNM=${CMAKE_NM} -DWINDOWS=${RV_PLATFORM_WIN32} -DEXPORTS=${ARG_EXPORTS}
                   "-DSANITIZER_RUNTIMES=${runtimes}"
                   -P ${PROJECT_SOURCE_DIR}/tests/plugin/CheckModule.cmake)
endfunction()
