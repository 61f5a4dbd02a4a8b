# vantor_add_test(<name> LABELS <label> SOURCES <file>... LIBS <target>... [PROPERTIES <name> <value>...])
# One executable per area; each GoogleTest case becomes one CTest test, with the given test properties.
function(vantor_add_test name)
    cmake_parse_arguments(ARG "" "" "LABELS;SOURCES;LIBS;PROPERTIES" ${ARGN})
    # The label goes through the discovered tests' property list, where a second one would be read
    # as a property name.
    list(LENGTH ARG_LABELS label_count)
    if(NOT label_count EQUAL 1)
        message(FATAL_ERROR "vantor_add_test(${name}): give exactly one label (unit, integration or screenshot)")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main vantor_warnings)
    target_compile_definitions(${name} PRIVATE
        VANTOR_TEST_DIR="${CMAKE_SOURCE_DIR}/tests"
        VANTOR_RESOURCE_DIR="${VANTOR_RESOURCE_DIR}")
    gtest_discover_tests(${name} PROPERTIES LABELS "${ARG_LABELS}" ${ARG_PROPERTIES} DISCOVERY_TIMEOUT 60)
endfunction()
