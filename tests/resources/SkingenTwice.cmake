# Runs skingen into two fresh folders and compares every file byte for byte: the two runs with each
# other, and each with the committed skin in RESOURCES, so that an image changed in skingen but not
# regenerated (or edited by hand) is caught. The second run sees a fontconfig set-up that prefers
# another face and other rendering options for every family: skingen's text must not depend on
# the fonts and settings of the machine.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/fontconfig)
file(WRITE ${WORK}/fontconfig/fonts.conf
"<?xml version=\"1.0\"?>
<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">
<fontconfig>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <cachedir>${WORK}/fontconfig/cache</cachedir>
  <match target=\"pattern\">
    <edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>Liberation Mono</string></edit>
  </match>
  <match target=\"font\">
    <edit name=\"hintstyle\" mode=\"assign\"><const>hintfull</const></edit>
    <edit name=\"rgba\" mode=\"assign\"><const>rgb</const></edit>
    <edit name=\"antialias\" mode=\"assign\"><bool>false</bool></edit>
  </match>
</fontconfig>
")
foreach(run a b)
  file(MAKE_DIRECTORY ${WORK}/${run})
  if(run STREQUAL "b")
    set(ENV{FONTCONFIG_FILE} ${WORK}/fontconfig/fonts.conf)
  endif()
  execute_process(COMMAND ${SKINGEN} ${WORK}/${run} RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "skingen failed (${rc})")
  endif()
endforeach()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${WORK}/a ${WORK}/a/*)
list(LENGTH files count)
# 14 images at the editor's own scale, 10 (all but the needle strips) at each of 8 steps above
# it, and skin.rc.
if(NOT count EQUAL 95)
  message(FATAL_ERROR "expected 94 images and skin.rc, got ${count}: ${files}")
endif()
set(stale)
foreach(f IN LISTS files)
  file(SHA256 ${WORK}/a/${f} ha)
  file(SHA256 ${WORK}/b/${f} hb)
  if(NOT ha STREQUAL hb)
    message(FATAL_ERROR "${f} differs between two runs")
  endif()
  if(NOT EXISTS ${RESOURCES}/${f})
    list(APPEND stale "${f} (not committed)")
    continue()
  endif()
  file(SHA256 ${RESOURCES}/${f} hc)
  if(NOT ha STREQUAL hc)
    list(APPEND stale ${f})
  endif()
endforeach()
# No committed image is left over that skingen no longer draws.
file(GLOB committed RELATIVE ${RESOURCES} ${RESOURCES}/[12][0-9][0-9]-*.png ${RESOURCES}/scaled/*.png)
foreach(f IN LISTS committed)
  if(NOT f IN_LIST files)
    list(APPEND stale "${f} (not drawn by skingen)")
  endif()
endforeach()
if(stale)
  string(REPLACE ";" ", " stale "${stale}")
  message(FATAL_ERROR "resources/ is not what skingen draws: ${stale}. Redraw the skin with "
                      "`cmake --build --preset native --target skin`, look at it and commit it.")
endif()
message(STATUS "skingen: ${count} files identical in two runs and in resources/")
