# ondrel_add_test(NAME [SERIAL] SOURCES ... LIBS ...)
# One GoogleTest program per suite; each case becomes a CTest test. SERIAL
# runs its cases with no other test beside them (a real X server driven by
# pointer and keyboard events must not share the machine's time or its
# display numbers with the rest of the suite).
function(ondrel_add_test name)
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS" ${ARGN})
  set(serial "")
  if(T_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  add_executable(${name} ${T_SOURCES})
  ondrel_target_options(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} platform_testing GTest::gtest GTest::gmock GTest::gtest_main)
  # Each variable is a property of its own: a list in one property value
  # would not survive test discovery.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES TIMEOUT 300 ${serial}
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

# The vsftpd that tests and benchmarks start as a peer: Debian's package,
# unpacked by scripts/install-deps without installing it (the installed
# package would run a system FTP daemon).
set(ONDREL_VSFTPD ${PROJECT_SOURCE_DIR}/build/deps/vsftpd/usr/sbin/vsftpd
    CACHE FILEPATH "vsftpd program that the tests start")
if(NOT EXISTS ${ONDREL_VSFTPD})
  message(WARNING "${ONDREL_VSFTPD} is missing: scripts/install-deps unpacks it; "
                  "the tests against vsftpd fail without it")
endif()

# ondrel_use_vsftpd(TARGET): for targets that start vsftpd through
# ftpcore/tests/support/vsftpd_server.cpp.
function(ondrel_use_vsftpd target)
  target_compile_definitions(${target} PRIVATE ONDREL_VSFTPD_PATH="${ONDREL_VSFTPD}")
endfunction()
