# Link-time wrappers of glue targets and the scenario runner of the glue tests.
set(QUORVEL_GLUE_SUPPORT ${CMAKE_CURRENT_LIST_DIR})

# quorvel_glue_wraps(TEST LIST): every function of LIST (the format of targets.txt) is wrapped
# at link time (--wrap) in TEST, so calls to it are recorded by gluetest::reached whoever
# defines it.
function(quorvel_glue_wraps name list)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(_script ${QUORVEL_GLUE_SUPPORT}/gen_target_wraps.py)
  get_filename_component(_stem ${list} NAME_WE)
  set(_wraps ${CMAKE_CURRENT_BINARY_DIR}/${name}_${_stem}_wraps.cpp)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list} ${_script})
  execute_process(COMMAND ${Python3_EXECUTABLE} ${_script} --targets ${list} --out ${_wraps}
                  OUTPUT_VARIABLE _names OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE _rc ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "glue targets: ${_err}")
  endif()
  target_sources(${name} PRIVATE ${_wraps} ${QUORVEL_GLUE_SUPPORT}/GlueJournal.cpp)
  target_include_directories(${name} PRIVATE ${QUORVEL_GLUE_SUPPORT})
  # --wrap reaches only the objects of this link, not a shared library's.
  get_target_property(_libs ${name} LINK_LIBRARIES)
  if(quorvel_testlib IN_LIST _libs)
    message(FATAL_ERROR "${name}: wrapped entries need the product's objects linked in (PRODUCT_STATIC)")
  endif()
  foreach(_n ${_names})
    target_link_options(${name} PRIVATE "-Wl,--wrap=${_n}")
  endforeach()
endfunction()

# quorvel_glue_test(NAME SOURCES ... [LABELS ...]): a test of the interface glue with every
# version target of targets.txt wrapped; scenarios run in child processes on private device
# roots (GlueScenario.h).
function(quorvel_glue_test name)
  cmake_parse_arguments(G "" "" "SOURCES;LABELS" ${ARGN})
  if(G_LABELS)
    set(_labels LABELS ${G_LABELS})
  endif()
  quorvel_add_test(${name} SOURCES ${G_SOURCES} ${QUORVEL_GLUE_SUPPORT}/GlueScenario.cpp
    LIBS standin_rt ${_labels} PRODUCT_STATIC)
  quorvel_glue_wraps(${name} ${QUORVEL_GLUE_SUPPORT}/targets.txt)
  add_dependencies(${name} quorvel_standins)
endfunction()
