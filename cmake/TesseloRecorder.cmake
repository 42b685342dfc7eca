# tesselo_add_recorder(TARGET): TARGET-record, a recorder of the program
# TARGET (an executable that links Tesselo::tesselo and defines RunDemo). It
# is built from TARGET's sources with TARGET's include folders, definitions,
# options and libraries, Tesselo::recorder in the place of Tesselo::tesselo,
# and takes the options of tesselo-record; its GIF goes to TARGET.gif unless
# --gif, --png, --wav or --video names an output. Call it after TARGET's sources are given,
# in the folder that defines TARGET.
#
# Recorders run on the headless window of the platform layer: a build for
# Windows or for the browser makes none, and says so, so that one
# CMakeLists.txt serves every build.
if(WIN32 OR EMSCRIPTEN)
  function(tesselo_add_recorder target)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "tesselo_add_recorder: ${target} is not a target")
    endif()
    if(WIN32)
      set(build "Windows")
    else()
      set(build "the browser")
    endif()
    message(STATUS "tesselo_add_recorder(${target}): recorders are made by Linux builds; "
      "this build for ${build} makes no ${target}-record")
  endfunction()
  return()
endif()

function(tesselo_add_recorder target)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "tesselo_add_recorder: ${target} is not a target")
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(absolute "")
  foreach(source IN LISTS sources)
    if(IS_ABSOLUTE "${source}" OR source MATCHES "^\\$<")
      list(APPEND absolute "${source}")
    else()
      list(APPEND absolute "${dir}/${source}")
    endif()
  endforeach()
  set(recorder ${target}-record)
  add_executable(${recorder} ${absolute})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_OPTIONS)
    set_property(TARGET ${recorder} PROPERTY ${property}
      "$<TARGET_PROPERTY:${target},${property}>")
  endforeach()
  foreach(property CXX_STANDARD CXX_STANDARD_REQUIRED CXX_EXTENSIONS C_STANDARD)
    get_target_property(value ${target} ${property})
    if(NOT value STREQUAL "value-NOTFOUND")
      set_property(TARGET ${recorder} PROPERTY ${property} ${value})
    endif()
  endforeach()
  target_link_libraries(${recorder} PRIVATE
    "$<FILTER:$<TARGET_PROPERTY:${target},LINK_LIBRARIES>,EXCLUDE,^Tesselo::tesselo$>"
    Tesselo::recorder)
endfunction()
