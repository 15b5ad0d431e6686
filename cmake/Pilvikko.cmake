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

# A shared library the programs link against, kept in the program directory.
function(pilvikko_shared_library name)
  add_library(${name} SHARED ${ARGN})
  install(TARGETS ${name} LIBRARY DESTINATION ${PILVIKKO_INSTALL_DIR})
endfunction()

# A GoogleTest executable. Test executables stay out of the program directory; the
# environment tells them where the package's programs and modules are, and each test case
# gets fixed TZ and its own Windows directory from its fixture.
function(pilvikko_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} pilvikko_testsupport
                        GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_compile_definitions(${name} PRIVATE
    PILVIKKO_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    PILVIKKO_PROGRAM_DIR_FOR_TESTS="${PILVIKKO_PROGRAM_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "PILVIKKO_PROGRAM_DIR=${PILVIKKO_PROGRAM_DIR};QT_QPA_PLATFORM=offscreen;TZ=EET-2;LC_ALL=C.UTF-8")
endfunction()
