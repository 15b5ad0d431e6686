# Helpers shared by every folder's build file.

# A program of the package: built into the program directory and installed beside the modules.
function(pilvikko_program name)
  add_executable(${name} ${ARGN})
  install(TARGETS ${name} RUNTIME DESTINATION ${PILVIKKO_INSTALL_DIR})
endfunction()

# A module loaded by file name at run time ("GIFPIX.DLL" -> gifpix.so): no "lib" prefix.
function(pilvikko_module name)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so")
  install(TARGETS ${name} LIBRARY DESTINATION ${PILVIKKO_INSTALL_DIR})
endfunction()

# The version block of a Windows file, the Linux way: an ELF package note, which readelf -n and
# systemd's tools show and GetModuleFileVersion reads, naming the package, its version and the
# file's own version.
function(pilvikko_file_version target)
  set(metadata "{\"name\":\"pilvikko\",\"version\":\"${PROJECT_VERSION}\",\"fileVersion\":\"${PILVIKKO_FILE_VERSION}\"}")
  target_link_options(${target} PRIVATE "SHELL:-Xlinker '--package-metadata=${metadata}'")
endfunction()

# A shared library the programs link against, kept in the program directory.
function(pilvikko_shared_library name)
  add_library(${name} SHARED ${ARGN})
  install(TARGETS ${name} LIBRARY DESTINATION ${PILVIKKO_INSTALL_DIR})
endfunction()

# A GoogleTest executable. Test executables stay out of the program directory; their entry
# (testsupport/testmain.cpp) tells them where the package's programs and modules are, and each
# test case gets its own Windows directory from its fixture.
function(pilvikko_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/testsupport/testmain.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} pilvikko_testsupport GTest::gtest GTest::gmock)
  pilvikko_runs_outside_program_dir(${name} "${CMAKE_BINARY_DIR}/tests")
  target_compile_definitions(${name} PRIVATE
    PILVIKKO_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    PILVIKKO_PROGRAM_DIR_FOR_TESTS="${PILVIKKO_PROGRAM_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# A program that runs from outside the program directory (tests, fixtures, benchmarks) finds the
# package's libraries in it.
function(pilvikko_runs_outside_program_dir target output_dir)
  file(RELATIVE_PATH to_programs "${output_dir}" "${PILVIKKO_PROGRAM_DIR}")
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${output_dir}"
    INSTALL_RPATH "\$ORIGIN/${to_programs}")
endfunction()
