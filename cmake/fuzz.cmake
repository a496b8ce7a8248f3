# Fuzz harnesses (fuzz/): built as a separate project with clang++ and
# -fsanitize=fuzzer, then run by CTest for a few thousand inputs each from
# their seed corpora.  Without clang's libFuzzer the tests are reported as
# skipped.
set(numag_fuzzers problem matlib post)
set(numag_fuzz_ok OFF)
if(NUMAG_FUZZ)
  find_program(NUMAG_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
  if(NUMAG_CLANGXX)
    # libFuzzer is a runtime of its own: try to link a target with it.
    set(probe ${CMAKE_CURRENT_BINARY_DIR}/fuzz_probe.cpp)
    file(WRITE ${probe} "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }\n")
    execute_process(COMMAND ${NUMAG_CLANGXX} -fsanitize=fuzzer ${probe} -o ${CMAKE_CURRENT_BINARY_DIR}/fuzz_probe
                    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
    if(probe_result EQUAL 0)
      set(numag_fuzz_ok ON)
    endif()
  endif()
endif()

if(numag_fuzz_ok)
  include(ExternalProject)
  ExternalProject_Add(fuzzers
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/fuzz
    BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/fuzz
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${NUMAG_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  foreach(f ${numag_fuzzers})
    # A copy of the seeds: libFuzzer adds what it finds to the corpus folder.
    add_test(NAME fuzz.${f}
      COMMAND sh -c "rm -rf corpus_${f} && cp -r '${PROJECT_SOURCE_DIR}/fuzz/corpus/${f}' corpus_${f} && ./fuzz_${f} -runs=3000 -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 corpus_${f}"
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
    set_tests_properties(fuzz.${f} PROPERTIES TIMEOUT 600)
  endforeach()
else()
  foreach(f ${numag_fuzzers})
    add_test(NAME fuzz.${f} COMMAND sh -c "echo 'clang libFuzzer is not available: skipped'; exit 77")
    set_tests_properties(fuzz.${f} PROPERTIES SKIP_RETURN_CODE 77)
  endforeach()
endif()
