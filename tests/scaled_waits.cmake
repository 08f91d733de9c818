# Fails when the bound of a QTRY_*_WITH_TIMEOUT wait is scaled in the test: every QTRY_* wait
# takes its bound times the test time scale already (support/scaled_try_waits.h), so a bound
# given through tavrix::test::scaledMs or timeScale is scaled twice, and a wait meant to give up
# after a minute under the sanitizers waits for an hour. The bound is written as it is:
#
#     QTRY_VERIFY_WITH_TIMEOUT(closed() >= 72, 60000);
#
# Run as: cmake -DSOURCE_DIR=<project root> -P scaled_waits.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/source_checks.cmake)
collect_sources(sources "${SOURCE_DIR}" tests)
set(faults)
foreach(source IN LISTS sources)
    lines_enclosing(numbers "${SOURCE_DIR}/${source}"
                    "(^|[^A-Za-z0-9_])QTRY_[A-Z0-9_]*_WITH_TIMEOUT[ \t]*\\("
                    "(^|[^A-Za-z0-9_])(scaledMs|timeScale)([^A-Za-z0-9_]|$)")
    foreach(number IN LISTS numbers)
        list(APPEND faults "${source}:${number}: a QTRY_* bound scaled again")
    endforeach()
endforeach()
report_faults(${faults})
