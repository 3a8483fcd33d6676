# ka_require_widgets(): at the top of a test area whose tests all need the
# widget libraries; leaves the area out of builds without them (the macro's
# return() ends the calling CMakeLists.txt).
macro(ka_require_widgets)
    if(NOT KA_GUI OR KA_SANITIZE)
        return()
    endif()
endmacro()

# Qt's test module puts the build folder's absolute path into every test
# object (for QFINDTESTDATA, which no test uses): it would make each object
# differ between clones and keep the compiler cache from sharing them.
get_target_property(ka_qttest_defs Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
if(ka_qttest_defs)
    list(FILTER ka_qttest_defs EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
    set_property(TARGET Qt5::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS ${ka_qttest_defs})
endif()

# Outside Debug builds the test programs compile their own sources without
# optimisation and with line tables only: the code under test lives in the
# libraries, built as configured, and optimising a test file's own code costs
# a fifth of its compilation for nothing the tests need. The sanitizer build
# does the same (its line tables stay): instrumented, a test file takes up to
# twice as long at its -O1 (tst_hlconfigchannelkaref: 18 s, at -O0 9.5 s).
if(KA_SANITIZE)
    set(ka_test_compile_options -O0)
else()
    set(ka_test_compile_options "$<$<NOT:$<CONFIG:Debug>>:-O0;-g1>")
endif()

# Precompiled Qt headers of the test programs. They hold QtCore and QtNetwork
# only, no QtTest header: those test which Qt modules a program links, and a
# precompiled header must agree with every user on the macros it tests.
if(KA_PCH AND KA_TESTS)
    ka_pch_carrier(ka_pch_tests HEADERS <QtCore/QtCore> <QtNetwork/QtNetwork> <algorithm> <memory> <vector>
        LIBS Qt5::Core Qt5::Network Qt5::Test OPTIONS ${ka_test_compile_options})
endif()

# The tests of one folder share one program: linking a program costs more
# than compiling a small test, and would be paid once a test class. Each
# test is compiled as before, as a target named after it (for its
# definitions and dependencies), then its objects are joined into one with
# its main renamed; the folder's program runs the one test named by its
# first argument, so every test class still runs in a process of its own.
option(KA_TEST_GROUPS "Link the tests of a folder into one program" ON)
set(ka_test_group_main ${CMAKE_CURRENT_LIST_DIR}/katestgroupmain.cpp)

# ka_test_group(<var>): the folder's test program, made on its first test.
function(ka_test_group var)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(MAKE_C_IDENTIFIER "${rel}" group)
    set(${var} ${group} PARENT_SCOPE)
    if(TARGET ${group})
        return()
    endif()
    add_executable(${group} ${ka_test_group_main})
    set_target_properties(${group} PROPERTIES AUTOMOC OFF AUTORCC OFF)
    target_compile_options(${group} PRIVATE ${ka_test_compile_options})
    # Its list of tests is complete only once every CMakeLists is read.
    set(list_dir ${CMAKE_CURRENT_BINARY_DIR}/${group}_list)
    file(GENERATE OUTPUT ${list_dir}/katestgrouplist.h CONTENT
        "#define KA_TEST_GROUP(X) X($<JOIN:$<TARGET_PROPERTY:${group},KA_GROUP_TESTS>,) X(>)\n")
    target_include_directories(${group} PRIVATE ${list_dir})
endfunction()

# Temporary files of tests go into the build folder: the process-wide settings
# store writes once more at exit, after a test's temporary folder is gone, and
# would leave a folder behind in /tmp on every run.
set(KA_TEST_TMPDIR ${CMAKE_BINARY_DIR}/Testing/tmp)
file(MAKE_DIRECTORY ${KA_TEST_TMPDIR})

# Every test's time limit is multiplied by this factor: the sanitizer build
# runs the code under test about four times slower (the spectrum property
# test: 0.5-0.9 s here, 2.3-4.0 s there, on the same machine).
if(KA_SANITIZE)
    set(ka_test_timeout_factor_default 4)
else()
    set(ka_test_timeout_factor_default 1)
endif()
set(KA_TEST_TIMEOUT_FACTOR ${ka_test_timeout_factor_default} CACHE STRING
    "Factor of every test's time limit (the sanitizer build's slow-down)")

# ka_add_test(<name> SOURCES <file>... LIBS <lib>... [GUI] [NETNS] [STANDALONE]
#             [TIMEOUT s] [COST c] [LABELS l...] [ARGS a...])
#   TIMEOUT (default 120 s) is multiplied by KA_TEST_TIMEOUT_FACTOR.
#   A Qt Test program registered with CTest. GUI tests need KA_GUI and are
#   left out of the sanitizer build; NETNS tests run inside the network
#   namespace harness (tests/netns/netns-run), never on the host network.
#   STANDALONE links the test as a program of its own instead of into its
#   folder's program. COST (about the test's seconds) makes CTest start the
#   longest tests first before it has timed any of them, as in a fresh clone:
#   with few cores they set the wall time.
function(ka_add_test name)
    cmake_parse_arguments(ARG "GUI;NETNS;STANDALONE" "TIMEOUT;COST" "SOURCES;LIBS;LABELS;ARGS"
        ${ARGN})
    if(ARG_GUI AND NOT KA_GUI)
        return()
    endif()
    if(ARG_GUI AND KA_SANITIZE)
        return()
    endif()
    if(KA_TEST_GROUPS AND NOT ARG_STANDALONE)
        ka_test_group(group)
        # A fixture header is scanned for moc once, for the whole program,
        # where each test would otherwise compile its own meta-object code.
        set(sources ${ARG_SOURCES})
        set(headers ${ARG_SOURCES})
        list(FILTER sources EXCLUDE REGEX "\\.(h|hpp)$")
        list(FILTER headers INCLUDE REGEX "\\.(h|hpp)$")
        if(headers)
            if(NOT TARGET ${group}_fixtures)
                add_library(${group}_fixtures OBJECT)
                target_link_libraries(${group} PRIVATE ${group}_fixtures)
            endif()
            target_sources(${group}_fixtures PRIVATE ${headers})
            target_link_libraries(${group}_fixtures PRIVATE Qt5::Test Qt5::Network ${ARG_LIBS})
        endif()
        add_library(${name} OBJECT ${sources})
        set(joined ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/${name}.joined.o)
        add_custom_command(OUTPUT ${joined}
            COMMAND ${CMAKE_LINKER} -r -o ${joined} $<TARGET_OBJECTS:${name}>
            COMMAND ${CMAKE_OBJCOPY} --redefine-sym main=ka_test_main_${name} ${joined}
            DEPENDS ${name} $<TARGET_OBJECTS:${name}>
            COMMAND_EXPAND_LISTS VERBATIM)
        target_sources(${group} PRIVATE ${joined})
        target_link_libraries(${group} PRIVATE Qt5::Test Qt5::Network ${ARG_LIBS})
        set_property(TARGET ${group} APPEND PROPERTY KA_GROUP_TESTS ${name})
        set(command $<TARGET_FILE:${group}> ${name})
        # build/bin/<test> still runs the test by itself.
        file(GENERATE OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name}
            CONTENT "#!/bin/sh\nexec \"$<TARGET_FILE:${group}>\" ${name} \"$@\"\n"
            FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
            WORLD_READ WORLD_EXECUTE)
    else()
        add_executable(${name} ${ARG_SOURCES})
        set(command $<TARGET_FILE:${name}>)
    endif()
    # Qt5::Network for every test, so that all share one precompiled header.
    target_link_libraries(${name} PRIVATE Qt5::Test Qt5::Network ${ARG_LIBS})
    target_compile_options(${name} PRIVATE ${ka_test_compile_options})
    ka_use_pch(${name} ka_pch_tests SKIP_MOC_UNIT)
    set(labels ${ARG_LABELS})
    if(ARG_GUI)
        list(APPEND labels gui)
    else()
        list(APPEND labels nogui)
    endif()
    if(ARG_NETNS)
        list(APPEND labels netns)
        add_test(NAME ${name}
            COMMAND ${CMAKE_SOURCE_DIR}/tests/netns/netns-run ${command} ${ARG_ARGS})
    else()
        add_test(NAME ${name} COMMAND ${command} ${ARG_ARGS})
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${KA_TEST_TIMEOUT_FACTOR}")
    # The test learns its limit (KA_TEST_TIMEOUT): waits for peers end in
    # time for it to say why it failed (tests/peers/peerwait.h); and the
    # factor (KA_TEST_TIMEOUT_FACTOR), by which the bounds on elapsed time
    # that some tests check grow with this build's slow-down.
    set_tests_properties(${name} PROPERTIES
        LABELS "${labels}"
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KA_SOURCE_DIR=${CMAKE_SOURCE_DIR};KA_BINARY_DIR=${CMAKE_BINARY_DIR};TMPDIR=${KA_TEST_TMPDIR};KA_TEST_TIMEOUT=${ARG_TIMEOUT};KA_TEST_TIMEOUT_FACTOR=${KA_TEST_TIMEOUT_FACTOR};ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    if(ARG_COST)
        set_tests_properties(${name} PROPERTIES COST ${ARG_COST})
    endif()
    if(ARG_NETNS)
        # The harness ends the test a little before CTest would, so it can
        # still take its namespaces away.
        math(EXPR netns_timeout "${ARG_TIMEOUT} - 10")
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "KA_NETNS_TIMEOUT=${netns_timeout}")
    endif()
endfunction()

# ka_add_fuzzer(<name> SOURCES <file>... LIBS <lib>... CORPUS <dir> COVERAGE <file>...)
#   The source defines LLVMFuzzerTestOneInput. With KA_FUZZ (clang) it becomes
#   a libFuzzer binary that CTest runs for KA_FUZZ_SECONDS on a scratch copy of
#   the corpus; otherwise it is linked with a driver that replays the corpus,
#   so every build checks the seeds. COVERAGE names the library sources under
#   test (paths from the top folder): only they get coverage instrumentation
#   and KA_FUZZ_OPTIMIZE.
set(KA_FUZZ_OPTIMIZE -O2 CACHE STRING "Optimisation of the sources fuzz targets test")
function(ka_add_fuzzer name)
    cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS;COVERAGE" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    if(KA_FUZZ)
        foreach(file IN LISTS ARG_COVERAGE)
            # The library of a top folder is ka_<folder>.
            string(REGEX MATCH "^[^/]+" top ${file})
            if(NOT TARGET ka_${top} OR NOT EXISTS ${CMAKE_SOURCE_DIR}/${file})
                message(FATAL_ERROR "${name}: no library source ${file}")
            endif()
            set_source_files_properties(${CMAKE_SOURCE_DIR}/${file} TARGET_DIRECTORY ka_${top}
                PROPERTIES COMPILE_OPTIONS "-fsanitize=fuzzer-no-link;${KA_FUZZ_OPTIMIZE}")
        endforeach()
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        add_test(NAME ${name}
            COMMAND ${CMAKE_SOURCE_DIR}/tests/fuzz/run-fuzzer $<TARGET_FILE:${name}> ${ARG_CORPUS} ${KA_FUZZ_SECONDS})
        math(EXPR fuzz_timeout "${KA_FUZZ_SECONDS} + 120")
        set_tests_properties(${name} PROPERTIES LABELS "fuzz;nogui" TIMEOUT ${fuzz_timeout})
    else()
        target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz/replaymain.cpp)
        add_test(NAME ${name} COMMAND ${name} ${ARG_CORPUS})
        set_tests_properties(${name} PROPERTIES LABELS "fuzz-replay;nogui" TIMEOUT 120)
    endif()
endfunction()
