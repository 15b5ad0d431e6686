# Fuzz targets and the inputs they once failed on.
#
# The fuzz build (-DPILVIKKO_BUILD_FUZZERS=ON with clang, in a build directory of its own)
# compiles every source with libFuzzer's coverage and with AddressSanitizer and
# UndefinedBehaviorSanitizer, so that the whole path of an input is watched, not only the
# parser under test. scripts/fuzz.sh runs the targets.
if(PILVIKKO_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (CC=clang CXX=clang++)")
  endif()
  set(PILVIKKO_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_compile_options(${PILVIKKO_SANITIZERS} -fsanitize=fuzzer-no-link -g)
  add_link_options(${PILVIKKO_SANITIZERS})
endif()

# A libFuzzer target, whose LLVMFuzzerTestOneInput checks what it finds with abort():
#   pilvikko_fuzzer(fuzz_x SOURCES fuzz_x.cpp ... LIBS ...)
# In the fuzz build it is the program fuzz_x in <build>/fuzz. In a build with tests it is the
# test program fuzz_x_regressions, which runs the inputs kept in regressions/fuzz_x beside it
# (each once found a fault) through the same function, and so also keeps the target building
# while the code it fuzzes changes.
function(pilvikko_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  set(regressions "${CMAKE_CURRENT_SOURCE_DIR}/regressions/${name}")
  if(PILVIKKO_BUILD_FUZZERS)
    add_executable(${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/testsupport/fuzzinput.cpp)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    pilvikko_runs_outside_program_dir(${name} "${CMAKE_BINARY_DIR}/fuzz")
  elseif(PILVIKKO_BUILD_TESTS)
    pilvikko_test(${name}_regressions
      SOURCES ${F_SOURCES} ${PROJECT_SOURCE_DIR}/testsupport/fuzzinput.cpp
              ${PROJECT_SOURCE_DIR}/testsupport/fuzzreplay.cpp
      LIBS ${F_LIBS})
    target_compile_definitions(${name}_regressions PRIVATE FUZZ_REGRESSIONS_DIR="${regressions}")
  endif()
endfunction()
