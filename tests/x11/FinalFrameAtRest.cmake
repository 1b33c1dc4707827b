# After the programme's loud passage and its sample above full scale, two seconds of silence bring
# the needles, the hold needle and the LEDs back to rest: the last frame vuhost reads from a real X
# window (real clock) is then the last frame of the headless display (virtual clock), byte for byte.
# An editor whose clock stood still in the X window would keep its LEDs lit and its hold needle up.
#   cmake -DVUHOST=... -DPLUGIN=... -DXVFB=... -DOUT=... -P FinalFrameAtRest.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nexit ${rc}\n${out}${err}")
  endif()
endfunction()
run("${VUHOST}" testsignal "${OUT}/programme.wav" --programme)
foreach(window headless x11)
  run("${XVFB}" "${VUHOST}" render "${PLUGIN}" "${OUT}/programme.wav" --window ${window}
      --out "${OUT}/${window}" --fps 5 --size large --set Hold=1)
  file(SHA256 "${OUT}/${window}/final.png" final_${window})
endforeach()
if(NOT final_headless STREQUAL final_x11)
  message(FATAL_ERROR "the X window's last frame (${OUT}/x11/final.png) differs from the "
                      "headless one (${OUT}/headless/final.png)")
endif()
