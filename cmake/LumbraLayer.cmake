# Headers that most files include: parsed once per build (the layers share one, the tests another),
# not once per file. nlohmann/json alone costs seconds per file, which decides whether CI fits in
# its time on two cores.
set(LUMBRA_PRECOMPILED_HEADERS
  <algorithm> <functional> <map> <memory> <optional> <string> <string_view> <vector>
  <nlohmann/json.hpp>)

# The .cpp files below the calling folder, less those of sub-folders that are libraries of their
# own (they have a CMakeLists.txt).
function(lumbra_glob_sources out)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE own_lists ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  set(kept)
  foreach(source ${sources})
    set(own OFF)
    foreach(list ${own_lists})
      get_filename_component(folder ${list} DIRECTORY)
      string(FIND "${source}" "${folder}/" at)
      if(at EQUAL 0)
        set(own ON)
      endif()
    endforeach()
    if(NOT own)
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# lumbra_layer(NAME DEPS...): one static library per layer, built from every .cpp below the
# calling folder. Sources are found by glob so that adding a file needs no edit here.
function(lumbra_layer name)
  lumbra_glob_sources(sources)
  add_library(lumbra_${name} STATIC ${sources})
  target_include_directories(lumbra_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(lumbra_${name} PUBLIC ${ARGN})
  # One precompiled header serves every layer: their flags are the engine's plus -D/-I options that
  # those headers never look at (httplib's, SDL's folder). Each layer building its own cost 6-8 s of
  # a core apiece. Should a layer's flags ever make it unusable, g++ stops on -Winvalid-pch and
  # names the option.
  if(name STREQUAL engine)
    target_precompile_headers(lumbra_engine PRIVATE ${LUMBRA_PRECOMPILED_HEADERS})
  else()
    target_precompile_headers(lumbra_${name} REUSE_FROM lumbra_engine)
  endif()
  if(LUMBRA_FUZZ)
    # Coverage counters let the fuzz targets find their way into the layers' code; the tests
    # and the fuzz programs' own mains are not instrumented.
    target_compile_options(lumbra_${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# lumbra_layer_tests(LAYER): one GoogleTest binary per layer from tests/LAYER/**/*.cpp.
# Sub-folders with a CMakeLists.txt (the windowed tests) are binaries of their own.
function(lumbra_layer_tests layer)
  lumbra_glob_sources(sources)
  if(NOT sources)
    return()
  endif()
  add_executable(${layer}_tests ${sources})
  target_include_directories(${layer}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${layer}_tests PRIVATE lumbra_${layer} GTest::gtest GTest::gmock lumbra_test_main ${ARGN})
  target_compile_definitions(${layer}_tests PRIVATE
    LUMBRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LUMBRA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_precompile_headers(${layer}_tests REUSE_FROM lumbra_test_main)
  gtest_discover_tests(${layer}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# lumbra_windowed_tests(NAME LIBS...): the GoogleTest binary NAME from the .cpp files below the
# calling folder, linked with LIBS, run as the one ctest entry NAME under a virtual display. X11's
# own leaks, which the sanitizer would report, are ignored for this entry only. Without xvfb-run
# the entry is skipped and says why.
function(lumbra_windowed_tests name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock lumbra_test_main)
  target_compile_definitions(${name} PRIVATE
    LUMBRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LUMBRA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_precompile_headers(${name} REUSE_FROM lumbra_test_main)
  find_program(XVFB_RUN xvfb-run)
  if(XVFB_RUN)
    add_test(NAME ${name}
      COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x768x24 -nolisten tcp" $<TARGET_FILE:${name}>)
    # The whole binary is one entry, a guard against a hang rather than a speed limit: under the
    # sanitizers on a busy machine its drawn scenes (the drawn allocation tests alone run some
    # ten thousand frames) take well over two minutes.
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "LUMBRA_WINDOWED=1;ASAN_OPTIONS=detect_leaks=0" TIMEOUT 240)
  else()
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND} -E echo "SKIPPED: xvfb-run is not installed, so ${name} cannot get a display")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED")
  endif()
endfunction()
