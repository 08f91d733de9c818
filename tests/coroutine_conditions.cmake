# Fails when a `co_await` stands in the condition of an `if`, `while` or `switch`. GCC 12 keeps
# the awaited task of such a condition outside the coroutine's frame: when the task suspends, the
# coroutine is later resumed through memory that is gone (the sanitizer build, made with g++,
# stops there). The awaited value goes into a named variable first:
#
#     const bool isShown = co_await populate(month);
#     if (isShown)
#
# Run as: cmake -DSOURCE_DIR=<project root> -P coroutine_conditions.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/source_checks.cmake)
collect_sources(sources "${SOURCE_DIR}" app plugins platform host local_services tests bench fuzz)
set(faults)
foreach(source IN LISTS sources)
    lines_enclosing(numbers "${SOURCE_DIR}/${source}"
                    "(^|[^A-Za-z0-9_])(if|while|switch)[ \t]*\\("
                    "(^|[^A-Za-z0-9_])co_await([^A-Za-z0-9_]|$)")
    foreach(number IN LISTS numbers)
        list(APPEND faults "${source}:${number}: co_await in a condition")
    endforeach()
endforeach()
report_faults(${faults})
