# rv_plugin_module(TARGET NAME SUFFIX DEF EXPORTS_MAP SOURCES ...)
# A loadable plug-in module built from the effect, editor and platform libraries: the file NAME +
# SUFFIX, with the skin and version resources on Windows, and only the symbols named in DEF
# (Windows) or EXPORTS_MAP (elsewhere) exported.
function(rv_plugin_module target)
  cmake_parse_arguments(ARG "" "NAME;SUFFIX;DEF;EXPORTS_MAP" "SOURCES" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES
      PREFIX ""
      OUTPUT_NAME ${ARG_NAME}
      CXX_VISIBILITY_PRESET hidden
      VISIBILITY_INLINES_HIDDEN ON)
  if(ARG_SUFFIX)
    set_target_properties(${target} PROPERTIES SUFFIX ${ARG_SUFFIX})
  endif()
  target_link_libraries(${target} PRIVATE rv_effect rv_editor rv_meter rv_host rv_platform)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  if(TARGET rv_toolkit)
    target_link_libraries(${target} PRIVATE rv_toolkit)
  endif()
  if(WIN32)
    enable_language(RC)
    target_sources(${target} PRIVATE ${ARG_DEF} ${PROJECT_SOURCE_DIR}/resources/version.rc)
    if(EXISTS ${PROJECT_SOURCE_DIR}/resources/skin.rc)
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/resources/skin.rc)
    endif()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ARG_DEF})
    target_link_libraries(${target} PRIVATE user32 gdi32 ole32 shell32 uuid)
  else()
    target_link_options(${target} PRIVATE -Wl,--version-script=${ARG_EXPORTS_MAP})
    # Every symbol resolved at link time, except in a clang sanitizer build: clang leaves the
    # sanitizer runtime to the program that loads the module.
    if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND RV_SANITIZE))
      target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ARG_EXPORTS_MAP})
  endif()
endfunction()
