# The installed package: the targets of the export set TesseloTargets (added
# where each library is defined), a package config for find_package(Tesselo)
# and a pkg-config file. Both are relocatable: they find the prefix from
# where they were installed, so `cmake --install --prefix DIR` works.
include(CMakePackageConfigHelpers)

set(TESSELO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tesselo)
install(EXPORT TesseloTargets NAMESPACE Tesselo:: DESTINATION ${TESSELO_CMAKE_DIR})
configure_package_config_file(cmake/TesseloConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/TesseloConfig.cmake INSTALL_DESTINATION ${TESSELO_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/TesseloConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/TesseloConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/TesseloConfigVersion.cmake DESTINATION ${TESSELO_CMAKE_DIR})
if(NOT WIN32)
  install(FILES cmake/TesseloRecorder.cmake DESTINATION ${TESSELO_CMAKE_DIR})
endif()

# pkg-config: the archives in link order (the start-up first, as it calls
# WinMain), and what the platform layer links.
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR})
  set(TESSELO_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
else()
  file(RELATIVE_PATH TESSELO_PC_UP /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" TESSELO_PC_UP "${TESSELO_PC_UP}")
  set(TESSELO_PC_PREFIX "\${pcfiledir}/${TESSELO_PC_UP}")
endif()
if(WIN32)
  set(TESSELO_PC_REQUIRES "")
  set(TESSELO_PC_LIBS "-ltesselo -lgdi32 -luser32")
else()
  set(TESSELO_PC_REQUIRES "x11 xext freetype2 fontconfig")
  if(TESSELO_WAYLAND)
    string(APPEND TESSELO_PC_REQUIRES " wayland-client xkbcommon libdecor-0")
  endif()
  set(TESSELO_PC_LIBS
    "-ltesselo-main -ltesselo -ltesselo-platform -pthread")
endif()
configure_file(cmake/tesselo.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tesselo.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tesselo.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
