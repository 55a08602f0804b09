# quorvel_standin(<description.json>)
# Generates and builds the stand-in library a description names, under its
# exact file name, into ${QUORVEL_DEVICE_DIR}/odm/lib64/, and each of its
# variants into ${CMAKE_BINARY_DIR}/standin-variants/<variant>/odm/lib64/.
# Targets: standin_<file stem> and standin_<file stem>__<variant>, all
# dependencies of quorvel_standins; the staged ones (no variants) are also
# dependencies of quorvel_device_standins, the device root a run needs.
# Paths in "sources" and "include_dirs" are relative to standins/algolibs/.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QUORVEL_STANDIN_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. CACHE INTERNAL "")
set(QUORVEL_STANDIN_GEN ${CMAKE_CURRENT_LIST_DIR}/../gen/standin_gen.py CACHE INTERNAL "")

if(NOT TARGET quorvel_standins)
  add_custom_target(quorvel_standins)
  add_custom_target(quorvel_device_standins)
endif()

# QUORVEL_STANDIN_LIST: a file naming, by their paths under the build tree, the libraries this
# tree's suites open (scripts/tsan_standins.py writes it); quorvel_standins then holds only those.
# Every library stays a target of its own.
set(QUORVEL_STANDIN_LIST "" CACHE FILEPATH "Stand-in libraries quorvel_standins builds; empty: all")
set(_QUORVEL_STANDIN_ONLY "" CACHE INTERNAL "")
if(QUORVEL_STANDIN_LIST)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUORVEL_STANDIN_LIST})
  file(STRINGS ${QUORVEL_STANDIN_LIST} _only REGEX "^[^#]")
  set(_QUORVEL_STANDIN_ONLY "${_only}" CACHE INTERNAL "")
endif()

function(_quorvel_standin_json_list json key out)
  set(_items "")
  string(JSON _n ERROR_VARIABLE _err LENGTH "${json}" ${key})
  if(_err STREQUAL "NOTFOUND" AND _n GREATER 0)
    math(EXPR _last "${_n} - 1")
    foreach(_i RANGE ${_last})
      string(JSON _item GET "${json}" ${key} ${_i})
      list(APPEND _items ${QUORVEL_STANDIN_ROOT}/${_item})
    endforeach()
  endif()
  set(${out} ${_items} PARENT_SCOPE)
endfunction()

function(_quorvel_standin_build target desc file variant outdir objects incs links)
  get_filename_component(_stem ${desc} NAME_WE)
  if(variant)
    set(_gen ${CMAKE_BINARY_DIR}/standin-gen/${_stem}/${variant})
    set(_varg --variant ${variant})
  else()
    set(_gen ${CMAKE_BINARY_DIR}/standin-gen/${_stem}/${_stem})
    set(_varg "")
  endif()
  add_custom_command(OUTPUT ${_gen}.cpp ${_gen}.map
    COMMAND ${Python3_EXECUTABLE} ${QUORVEL_STANDIN_GEN} ${desc} ${_varg} --cpp ${_gen}.cpp --map ${_gen}.map
    DEPENDS ${desc} ${QUORVEL_STANDIN_GEN}
    COMMENT "Generating stand-in ${file} ${variant}" VERBATIM)
  add_library(${target} SHARED ${_gen}.cpp ${_gen}.map ${objects})
  set_source_files_properties(${_gen}.map PROPERTIES HEADER_FILE_ONLY ON)
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX "" OUTPUT_NAME ${file}
    LIBRARY_OUTPUT_DIRECTORY ${outdir}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    BUILD_RPATH "$ORIGIN"
    LINK_DEPENDS ${_gen}.map)
  target_include_directories(${target} PRIVATE ${incs})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_link_libraries(${target} PRIVATE standin_rt ${links})
  target_link_options(${target} PRIVATE "-Wl,--version-script=${_gen}.map")
  # The generated entry points only journal their arguments and hand the call to the runtime and
  # the behaviour objects (which keep the tree's instrumentation): under AddressSanitizer they
  # compile plain. Their allocations still go through the sanitizer's allocator, which the
  # executable carries.
  if(QUORVEL_SANITIZE MATCHES "address")
    get_target_property(_opts ${target} COMPILE_OPTIONS)
    list(FILTER _opts EXCLUDE REGEX "^-fsanitize|^-fno-sanitize")
    list(REMOVE_ITEM _opts ${QUORVEL_CODE_OPT})
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${_opts}")
  endif()
  if(NOT QUORVEL_SANITIZE)
    target_link_options(${target} PRIVATE "-Wl,--no-undefined")
  endif()
  file(RELATIVE_PATH _rel ${CMAKE_BINARY_DIR} ${outdir}/${file})
  if(NOT QUORVEL_STANDIN_LIST OR _rel IN_LIST _QUORVEL_STANDIN_ONLY)
    add_dependencies(quorvel_standins ${target})
  endif()
  if(NOT variant)
    add_dependencies(quorvel_device_standins ${target})
  endif()
endfunction()

function(quorvel_standin desc)
  get_filename_component(desc ${desc} ABSOLUTE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${desc})
  file(READ ${desc} _json)
  string(JSON _file ERROR_VARIABLE _err GET "${_json}" file)
  if(NOT _err STREQUAL "NOTFOUND")
    message(FATAL_ERROR "${desc}: no \"file\" (${_err})")
  endif()
  _quorvel_standin_json_list("${_json}" sources _sources)
  _quorvel_standin_json_list("${_json}" include_dirs _incs)
  # "link": system libraries the behaviour calls (e.g. "GLESv2" for drawing with the caller's context).
  set(_links "")
  string(JSON _nl ERROR_VARIABLE _err LENGTH "${_json}" link)
  if(_err STREQUAL "NOTFOUND" AND _nl GREATER 0)
    math(EXPR _last "${_nl} - 1")
    foreach(_i RANGE ${_last})
      string(JSON _item GET "${_json}" link ${_i})
      list(APPEND _links ${_item})
    endforeach()
  endif()
  get_filename_component(_stem ${_file} NAME_WE)
  # "target": another name for descriptions of the same file (variants only); "staged": false
  # builds only the variants.
  string(JSON _target ERROR_VARIABLE _err GET "${_json}" target)
  if(_err STREQUAL "NOTFOUND")
    set(_stem ${_target})
  endif()
  string(MAKE_C_IDENTIFIER ${_stem} _id)
  # The description's own sources are the same in every variant: compiled once.
  set(_objects "")
  if(_sources)
    add_library(standin_${_id}_objs OBJECT ${_sources})
    quorvel_unity_groups(standin_${_id}_objs)
    set_target_properties(standin_${_id}_objs PROPERTIES
      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(standin_${_id}_objs PRIVATE ${_incs})
    target_compile_options(standin_${_id}_objs PRIVATE -Wall -Wextra)
    target_link_libraries(standin_${_id}_objs PRIVATE standin_rt)
    set(_objects $<TARGET_OBJECTS:standin_${_id}_objs>)
  endif()
  string(JSON _staged ERROR_VARIABLE _err GET "${_json}" staged)
  if(NOT _err STREQUAL "NOTFOUND" OR _staged)
    _quorvel_standin_build(standin_${_id} ${desc} ${_file} "" ${QUORVEL_DEVICE_DIR}/odm/lib64
      "${_objects}" "${_incs}" "${_links}")
  endif()
  string(JSON _nv ERROR_VARIABLE _err LENGTH "${_json}" variants)
  if(_err STREQUAL "NOTFOUND" AND _nv GREATER 0)
    math(EXPR _last "${_nv} - 1")
    foreach(_i RANGE ${_last})
      string(JSON _v GET "${_json}" variants ${_i} name)
      string(MAKE_C_IDENTIFIER ${_v} _vid)
      _quorvel_standin_build(standin_${_id}__${_vid} ${desc} ${_file} ${_v}
        ${CMAKE_BINARY_DIR}/standin-variants/${_v}/odm/lib64 "${_objects}" "${_incs}" "${_links}")
    endforeach()
  endif()
endfunction()
