# libFuzzer targets.
#
# quorvel_add_fuzzer(NAME SOURCES src... CORPUS dir [LIBS lib...] [PRODUCT] [SIM] [SECONDS n])
#
#   SOURCES  the target's sources; one of them defines LLVMFuzzerTestOneInput.
#   CORPUS   the seed corpus folder (relative to the calling folder), kept in the tree.
#   LIBS     further libraries to link.
#   PRODUCT  links the product (its shared test library, as the tests do).
#   SIM      links the simulator's objects (scenario reader, frame files).
#   SECONDS  the most this target runs, for a target whose inputs are soon exhausted.
#
# A tree with QUORVEL_BUILD_FUZZ (the asan tree) builds the target with libFuzzer and registers
# a ctest entry "fuzz.NAME" (label "fuzz") that runs it from the seed corpus for the time that
# QUORVEL_FUZZ_SECONDS names when the test runs (scripts/test shares its budget among the
# targets; default 30) and fails on any crash, leak or sanitizer report. Every tree with tests
# also registers "fuzz_replay.NAME" (label "unit"), which runs every seed once: the libFuzzer
# binary itself where there is one, else the same sources with a replay driver (dev tree).
if(NOT TARGET quorvel_fuzzers)
  add_custom_target(quorvel_fuzzers)
endif()

function(quorvel_add_fuzzer name)
  cmake_parse_arguments(F "PRODUCT;SIM" "CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_CORPUS)
    message(FATAL_ERROR "quorvel_add_fuzzer(${name}): CORPUS is required")
  endif()
  get_filename_component(_corpus ${F_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT IS_DIRECTORY ${_corpus})
    message(FATAL_ERROR "quorvel_add_fuzzer(${name}): no corpus folder ${_corpus}")
  endif()

  set(_exe fuzz_${name})
  add_executable(${_exe} ${F_SOURCES} ${F_UNPARSED_ARGUMENTS})
  if(F_PRODUCT)
    quorvel_link_testlib(${_exe})
  endif()
  if(F_SIM)
    target_link_libraries(${_exe} PRIVATE quorvel_sim_objects)
  endif()
  target_include_directories(${_exe} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz/common ${CMAKE_SOURCE_DIR}/tests/common)
  target_link_libraries(${_exe} PRIVATE ${F_LIBS} android_platform)
  target_compile_definitions(${_exe} PRIVATE QUORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUORVEL_DEVICE_DIR="${QUORVEL_DEVICE_DIR}")
  set(_env "QUORVEL_DEVICE_ROOT=${QUORVEL_DEVICE_DIR}")

  if(QUORVEL_BUILD_FUZZ)
    # libFuzzer's runtime is built against libstdc++; the tree's code uses libc++ (another namespace).
    target_link_options(${_exe} PRIVATE -fsanitize=fuzzer "-Wl,-lstdc++")
    add_dependencies(quorvel_fuzzers ${_exe})
    add_test(NAME fuzz.${name}
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/fuzz/run_fuzzer.sh $<TARGET_FILE:${_exe}>
              ${CMAKE_BINARY_DIR}/fuzz-work/${name} ${_corpus} ${F_SECONDS})
    # The run's own length is QUORVEL_FUZZ_SECONDS; the time-out only catches a hung run.
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 1800 ENVIRONMENT "${_env}")
    set(_replay bash ${CMAKE_SOURCE_DIR}/tests/fuzz/replay_corpus.sh $<TARGET_FILE:${_exe}> ${_corpus})
  else()
    if(NOT TARGET quorvel_fuzz_replay)
      add_library(quorvel_fuzz_replay OBJECT ${CMAKE_SOURCE_DIR}/tests/fuzz/common/replay_main.cpp)
    endif()
    target_sources(${_exe} PRIVATE $<TARGET_OBJECTS:quorvel_fuzz_replay>)
    set(_replay ${_exe} ${_corpus})
  endif()
  if(QUORVEL_BUILD_TESTS)
    set_property(GLOBAL APPEND PROPERTY QUORVEL_SUITE_TARGETS ${_exe})
    add_test(NAME fuzz_replay.${name} COMMAND ${_replay})
    set_tests_properties(fuzz_replay.${name} PROPERTIES LABELS unit TIMEOUT 300 ENVIRONMENT "${_env}")
  endif()
endfunction()
