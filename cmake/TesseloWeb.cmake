# Programs as web pages, in a build for the browser (configured with emcmake).
#
#   tesselo_web_page(TARGET [TITLE text])
#
# TARGET is an executable linked with Tesselo::tesselo. Its build writes
# TARGET.js and TARGET.wasm (the program) and TARGET.html (the page that
# shows it), side by side; a static file server serves the three as they are.
# Global, so that a project that adds the library as a subdirectory finds it.
set(TESSELO_WEB_PAGE_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/../platform/web/page.html.in
  CACHE INTERNAL "The page of a program built for the browser")

function(tesselo_web_page target)
  cmake_parse_arguments(PAGE "" "TITLE" "" ${ARGN})
  if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "tesselo_web_page(${target}): configure the build with emcmake")
  endif()
  set(TESSELO_PAGE_TITLE ${target})
  if(PAGE_TITLE)
    set(TESSELO_PAGE_TITLE ${PAGE_TITLE})
  endif()
  get_target_property(TESSELO_PAGE_PROGRAM ${target} OUTPUT_NAME)
  if(NOT TESSELO_PAGE_PROGRAM)
    set(TESSELO_PAGE_PROGRAM ${target})
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}-page/${TESSELO_PAGE_PROGRAM}.html)
  configure_file(${TESSELO_WEB_PAGE_TEMPLATE} ${page} @ONLY)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page} $<TARGET_FILE_DIR:${target}>
    VERBATIM)
endfunction()
