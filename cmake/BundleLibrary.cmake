# Joins the library's archive and the platform layer's into one object whose
# global names are the library's interface alone: the extern "C" functions
# the library defines, and names under the project's prefix Tesselo. Every
# other name of either archive (the window system's and drawing interface's
# plain names, the layers' C++ internals) is made local to the object, so
# it meets nothing of the program's. Weak definitions (inline functions and
# templates the program may share) stay as they are.
#   cmake -DLD=... -DNM=... -DOBJCOPY=... -DLIBRARY=libtesselo.a
#         -DPLATFORM=libtesselo-platform.a [-DIMAGE=libtesselo-image.a
#         -DLINES=libtesselo-lines.a] -DOUTPUT=tesselo.o -P BundleLibrary.cmake
# IMAGE, the PNG module the library reads and writes image files with, and
# LINES, the text helpers it names files with, are joined in with the
# platform layer, their names made local likewise.

function(defined_globals file out)
  execute_process(COMMAND ${NM} -g --defined-only ${file} OUTPUT_VARIABLE listing
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "nm ${file} failed")
  endif()
  string(REGEX MATCHALL "[0-9a-f]+ [A-Z] [^\n]+" rows "${listing}")
  set(names "")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^[0-9a-f]+ ([A-Z]) (.*)$" "\\1;\\2" fields "${row}")
    list(GET fields 0 type)
    list(GET fields 1 name)
    # W and V are weak, U undefined: neither clashes with a program's names.
    if(NOT type MATCHES "^[WVU]$")
      list(APPEND names ${name})
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

set(joined ${OUTPUT}.joined)
execute_process(COMMAND ${LD} -r -o ${joined} --whole-archive ${LIBRARY} ${PLATFORM} ${IMAGE} ${LINES}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "joining ${LIBRARY} and ${PLATFORM} failed")
endif()

defined_globals(${LIBRARY} library_names)
defined_globals(${joined} joined_names)
set(hidden "")
foreach(name IN LISTS joined_names)
  if(name MATCHES "^Tesselo")
    continue()
  endif()
  if(NOT name MATCHES "^_Z")
    list(FIND library_names ${name} at)
    if(at GREATER -1)
      continue()
    endif()
  endif()
  string(APPEND hidden "${name}\n")
endforeach()
file(WRITE ${OUTPUT}.hidden "${hidden}")

# For a shared library: the same names exported, every other one local.
set(exports "{\n  global:\n    Tesselo*;\n")
foreach(name IN LISTS library_names)
  if(NOT name MATCHES "^(_Z|Tesselo)")
    string(APPEND exports "    ${name};\n")
  endif()
endforeach()
string(APPEND exports "  local:\n    *;\n};\n")
file(WRITE ${OUTPUT}.exports "${exports}")

execute_process(COMMAND ${OBJCOPY} --localize-symbols=${OUTPUT}.hidden ${joined} ${OUTPUT}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "hiding the platform layer's names in ${OUTPUT} failed")
endif()
file(REMOVE ${joined})
