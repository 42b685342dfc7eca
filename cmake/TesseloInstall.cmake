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
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/TesseloConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/TesseloConfigVersion.cmake DESTINATION ${TESSELO_CMAKE_DIR})
install(FILES cmake/TesseloRecorder.cmake DESTINATION ${TESSELO_CMAKE_DIR})

# pkg-config: the start-up, asked for by its marker so that a program's own
# main fails to link, then the library and, for the archive, what it links
# (C programs do not bring the C++ run-time themselves). Beside a shared
# library that is what `pkg-config --static` adds, for the archive a
# distribution's package installs as well. The file finds its prefix from
# where it lies unless TESSELO_PC_RELOCATABLE is off, as for a system's
# package, where it names the prefix itself. A relocatable file's shared
# library is found at run time through the run path its flags set, as CMake
# sets one in a program's build tree; a system's package leaves that to the
# system's library path. tesselo-recorder.pc links a recorder of a program in
# the place of the start-up.
option(TESSELO_PC_RELOCATABLE "tesselo.pc finds the prefix from where it is installed" ON)
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR} OR NOT TESSELO_PC_RELOCATABLE)
  set(TESSELO_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
else()
  file(RELATIVE_PATH TESSELO_PC_UP /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" TESSELO_PC_UP "${TESSELO_PC_UP}")
  set(TESSELO_PC_PREFIX "\${pcfiledir}/${TESSELO_PC_UP}")
endif()
set(TESSELO_PC_REQUIRES "")
set(TESSELO_PC_REQUIRES_PRIVATE "")
set(TESSELO_PC_LIBS_PRIVATE "")
if(WIN32)
  set(TESSELO_PC_LIBS "-ltesselo -lgdi32 -luser32 -lwinmm -lmsimg32 -lwindowscodecs -lole32 -lstdc++")
else()
  set(platform_packages "x11 xext xrandr freetype2 fontconfig xkbcommon xkbcommon-x11 x11-xcb libpng")
  if(TESSELO_WAYLAND)
    string(APPEND platform_packages " wayland-client libdecor-0")
  endif()
  set(recorder_libs
    "-ltesselo-record-main -ltesselo-recorder -ltesselo-image -ltesselo-lines -ltesselo -lgif")
  if(BUILD_SHARED_LIBS)
    set(TESSELO_PC_REQUIRES_PRIVATE ${platform_packages})
    set(run_path "")
    if(TESSELO_PC_RELOCATABLE)
      set(run_path " -Wl,-rpath,\${libdir}")
    endif()
    set(TESSELO_PC_LIBS "-Wl,-u,TesseloEntryPoint -ltesselo-main -ltesselo${run_path}")
    set(TESSELO_PC_LIBS_PRIVATE "-lstdc++ -lm -pthread")
    set(TESSELO_RECORDER_PC_REQUIRES "libpng")
    set(TESSELO_RECORDER_PC_LIBS "${recorder_libs} -lstdc++ -lm -pthread${run_path}")
  else()
    set(TESSELO_PC_REQUIRES ${platform_packages})
    set(TESSELO_PC_LIBS "-Wl,-u,TesseloEntryPoint -ltesselo-main -ltesselo -lstdc++ -lm -pthread")
    set(TESSELO_RECORDER_PC_REQUIRES "${platform_packages} libpng")
    set(TESSELO_RECORDER_PC_LIBS "${recorder_libs} -lstdc++ -lm -pthread")
  endif()
  configure_file(cmake/tesselo-recorder.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tesselo-recorder.pc
    @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tesselo-recorder.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()
configure_file(cmake/tesselo.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tesselo.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tesselo.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
