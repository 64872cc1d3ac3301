# The build id that crash reports carry: the source tree's git commit, with "-dirty" when tracked
# files differ from it, read again at every build (a value taken when the build was configured would
# go stale with the next commit). The generated source is rewritten only when the id changes, so an
# unchanged tree rebuilds nothing.
set(LUMBRA_BUILD_ID_SOURCE ${CMAKE_BINARY_DIR}/generated/sdk/BuildId.cpp)
add_custom_target(lumbra_build_id
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${LUMBRA_BUILD_ID_SOURCE}
          -P ${CMAKE_SOURCE_DIR}/cmake/WriteBuildId.cmake
  BYPRODUCTS ${LUMBRA_BUILD_ID_SOURCE}
  VERBATIM)
set_source_files_properties(${LUMBRA_BUILD_ID_SOURCE} TARGET_DIRECTORY lumbra_sdk PROPERTIES
  GENERATED ON SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
target_sources(lumbra_sdk PRIVATE ${LUMBRA_BUILD_ID_SOURCE})
add_dependencies(lumbra_sdk lumbra_build_id)
