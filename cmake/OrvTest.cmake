# orv_add_test(<name> SOURCES <files...> LIBS <libs...> [GUI])
# One GoogleTest executable; each test case becomes a CTest test. GUI tests
# run on Qt's offscreen platform so they need no display.
include(GoogleTest)
function(orv_add_test name)
    cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    if(NOT TARGET orv_test_paths)
        add_library(orv_test_paths STATIC ${CMAKE_SOURCE_DIR}/tests/support/testing/build_paths.cpp)
        target_include_directories(orv_test_paths PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
        target_compile_definitions(orv_test_paths PRIVATE
            ORV_TREE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ORV_TREE_BINARY_DIR="${CMAKE_BINARY_DIR}"
            ORV_TREE_SHARE_DIR="${ORV_SHARE_DIR}")
    endif()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    # The code under test keeps the build's optimisation; the tests' own code
    # needs neither optimisation nor full debug information, which took
    # most of the time a build of the suite took.
    target_compile_options(${name} PRIVATE -O0 -g1)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests/support)
    # ORV_SOURCE_DIR, ORV_BINARY_DIR and ORV_SHARE_DIR, from one object.
    target_link_libraries(${name} PRIVATE orv_test_paths)
    target_compile_options(${name} PRIVATE -include testing/build_paths.h)
    add_dependencies(${name} orv_data)
    set(env "ORV_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
    if(T_GUI)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    if(ORV_SANITIZE)
        # Libraries' own leaks are suppressed; any UB stops the test with a stack.
        # The leak checker's tracking of dynamic TLS misreads this glibc's
        # blocks at some addresses and crashes at exit after a passing test:
        # it is turned off; static TLS, stacks and the heap are still scanned.
        list(APPEND env "ASAN_OPTIONS=intercept_tls_get_addr=0"
                        "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
                        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    endif()
    # Case names come from the tests themselves, not from printed parameter bytes.
    gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
    # The environment is set by a script of our own that CTest runs after
    # the discovered list: passed through gtest_discover_tests, a list of
    # variables would be split into separate properties.
    set(env_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
    file(WRITE ${env_script}
        "if(DEFINED ${name}_TESTS)\n"
        "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\")\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_script})
endfunction()
