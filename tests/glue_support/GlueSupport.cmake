# quorvel_glue_test(NAME SOURCES ... [LABELS ...]): a test of the interface glue. Every target
# listed in targets.txt is wrapped at link time (--wrap), so the glue's calls are recorded by
# gluetest::reached whoever defines the target; scenarios run in child processes on private
# device roots (GlueScenario.h).
set(QUORVEL_GLUE_SUPPORT ${CMAKE_CURRENT_LIST_DIR})

function(quorvel_glue_test name)
  cmake_parse_arguments(G "" "" "SOURCES;LABELS" ${ARGN})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(_targets ${QUORVEL_GLUE_SUPPORT}/targets.txt)
  set(_script ${QUORVEL_GLUE_SUPPORT}/gen_target_wraps.py)
  set(_wraps ${CMAKE_CURRENT_BINARY_DIR}/${name}_wraps.cpp)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_targets} ${_script})
  execute_process(COMMAND ${Python3_EXECUTABLE} ${_script} --targets ${_targets} --out ${_wraps}
                  OUTPUT_VARIABLE _names OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _rc ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "glue targets: ${_err}")
  endif()
  if(G_LABELS)
    set(_labels LABELS ${G_LABELS})
  endif()
  quorvel_add_test(${name} SOURCES ${G_SOURCES} ${_wraps}
    ${QUORVEL_GLUE_SUPPORT}/GlueJournal.cpp ${QUORVEL_GLUE_SUPPORT}/GlueScenario.cpp
    LIBS standin_rt ${_labels} PRODUCT)
  target_include_directories(${name} PRIVATE ${QUORVEL_GLUE_SUPPORT})
  foreach(_n ${_names})
    target_link_options(${name} PRIVATE "-Wl,--wrap=${_n}")
  endforeach()
  add_dependencies(${name} quorvel_standins)
endfunction()
