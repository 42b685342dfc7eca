# tesselo-warnings: the warnings every target of this project is built with
# (-Wall -Wextra, and -Werror under TESSELO_WERROR), as an interface target
# rather than flags on the whole directory tree, so that they reach only the
# project's own code. tesselo_link_warnings() links it into every library
# and program defined so far below this folder; call it once, after the
# last add_subdirectory. Libraries link it as a build-only requirement: the
# installed package does not carry it to its users.
add_library(tesselo-warnings INTERFACE)
target_compile_options(tesselo-warnings INTERFACE -Wall -Wextra)
if(TESSELO_WERROR)
  target_compile_options(tesselo-warnings INTERFACE -Werror)
  # g++ 12 at -O3 warns of overlapping copies inside the standard library's
  # own string concatenation, where none can happen: kept a warning only.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(tesselo-warnings INTERFACE -Wno-error=restrict)
  endif()
endif()

function(tesselo_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tesselo_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(tesselo_link_warnings)
  tesselo_targets_below(${CMAKE_CURRENT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    # Programs by its plain name, since tesselo_add_recorder() copies a
    # program's libraries into its recorder's.
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE tesselo-warnings)
    elseif(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:tesselo-warnings>)
    endif()
  endforeach()
endfunction()
