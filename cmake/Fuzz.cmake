# libFuzzer targets.
#
# quorvel_add_fuzzer(NAME SOURCES src... CORPUS dir [LIBS lib...] [PRODUCT] [SIM] [SECONDS n])
#
#   SOURCES  the target's sources; one of them defines LLVMFuzzerTestOneInput.
#   CORPUS   the seed corpus folder (relative to the calling folder), kept in the tree.
#   LIBS     further libraries to link.
#   PRODUCT  links the product's objects (as the tests do).
#   SIM      links the simulator's objects (scenario reader, frame files).
#   SECONDS  run time in the fuzz tree (default QUORVEL_FUZZ_SECONDS).
#
# The fuzz tree (preset "fuzz") builds the target with libFuzzer and registers a ctest entry
# "fuzz.NAME" (label "fuzz") that runs it for the fixed time from the seed corpus and fails on
# any crash, leak or sanitizer report. The dev and asan trees build the same sources with a
# replay driver and register "fuzz_replay.NAME" (label "unit"), which runs every seed once.
set(QUORVEL_FUZZ_SECONDS 30 CACHE STRING "Run time of each fuzz target in the fuzz tree, in seconds")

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
  if(NOT F_SECONDS)
    set(F_SECONDS ${QUORVEL_FUZZ_SECONDS})
  endif()

  set(_exe fuzz_${name})
  add_executable(${_exe} ${F_SOURCES} ${F_UNPARSED_ARGUMENTS})
  if(F_PRODUCT)
    target_sources(${_exe} PRIVATE $<TARGET_OBJECTS:quorvel_objects>)
    target_link_libraries(${_exe} PRIVATE quorvel_objects)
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
    math(EXPR _timeout "${F_SECONDS} + 180")
    add_test(NAME fuzz.${name}
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/fuzz/run_fuzzer.sh $<TARGET_FILE:${_exe}> ${F_SECONDS}
              ${CMAKE_BINARY_DIR}/fuzz-work/${name} ${_corpus})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT ${_timeout} ENVIRONMENT "${_env}")
  else()
    target_sources(${_exe} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz/common/replay_main.cpp)
    add_test(NAME fuzz_replay.${name} COMMAND ${_exe} ${_corpus})
    set_tests_properties(fuzz_replay.${name} PROPERTIES LABELS unit TIMEOUT 300 ENVIRONMENT "${_env}")
  endif()
endfunction()
