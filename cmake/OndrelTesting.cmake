# ondrel_add_test(NAME SOURCES ... LIBS ...)
# One GoogleTest program per suite; each case becomes a CTest test.
function(ondrel_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  ondrel_target_options(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} platform_testing GTest::gtest GTest::gmock GTest::gtest_main)
  # Each variable is a property of its own: a list in one property value
  # would not survive test discovery.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES TIMEOUT 300
               ENVIRONMENT "ONDREL_TEST_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}"
               ENVIRONMENT_MODIFICATION "ONDREL_BINARY_DIR=set:${CMAKE_BINARY_DIR}")
endfunction()

# ondrel_add_benchmark(NAME SOURCES ... LIBS ...)
function(ondrel_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  ondrel_target_options(${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
