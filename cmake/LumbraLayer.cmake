# Headers that most files include: parsed once per target instead of once per file. nlohmann/json
# alone costs seconds per file, which decides whether CI fits in its time on two cores.
set(LUMBRA_PRECOMPILED_HEADERS
  <algorithm> <functional> <map> <memory> <optional> <string> <string_view> <vector>
  <nlohmann/json.hpp>)

# lumbra_layer(NAME DEPS...): one static library per layer, built from every .cpp below the
# calling folder. Sources are found by glob so that adding a file needs no edit here.
function(lumbra_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(lumbra_${name} STATIC ${sources})
  target_include_directories(lumbra_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(lumbra_${name} PUBLIC ${ARGN})
  target_precompile_headers(lumbra_${name} PRIVATE ${LUMBRA_PRECOMPILED_HEADERS})
  if(LUMBRA_FUZZ)
    # Coverage counters let the fuzz targets find their way into the layers' code; the tests
    # and the fuzz programs' own mains are not instrumented.
    target_compile_options(lumbra_${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# lumbra_layer_tests(LAYER): one GoogleTest binary per layer from tests/LAYER/**/*.cpp.
function(lumbra_layer_tests layer)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${layer}_tests ${sources})
  target_include_directories(${layer}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${layer}_tests PRIVATE lumbra_${layer} GTest::gtest GTest::gmock lumbra_test_main ${ARGN})
  target_compile_definitions(${layer}_tests PRIVATE
    LUMBRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LUMBRA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_precompile_headers(${layer}_tests PRIVATE ${LUMBRA_PRECOMPILED_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
  gtest_discover_tests(${layer}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# lumbra_windowed_test(NAME TESTS FILTER): a ctest entry that runs the GoogleTest cases matching
# FILTER from the binary TESTS under a virtual display. X11's own leaks, which the sanitizer would
# report, are ignored for this entry only. Without xvfb-run the entry is skipped and says why.
function(lumbra_windowed_test name tests filter)
  find_program(XVFB_RUN xvfb-run)
  if(XVFB_RUN)
    add_test(NAME ${name}
      COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x768x24 -nolisten tcp" $<TARGET_FILE:${tests}> --gtest_filter=${filter})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "LUMBRA_WINDOWED=1;ASAN_OPTIONS=detect_leaks=0" TIMEOUT 120)
  else()
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND} -E echo "SKIPPED: xvfb-run is not installed, so ${name} cannot get a display")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED")
  endif()
endfunction()
