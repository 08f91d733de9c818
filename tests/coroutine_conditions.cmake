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
    file(READ "${SOURCE_DIR}/${source}" content)
    # One list entry a line: the semicolons of the code must not split it further.
    string(REPLACE ";" "," content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    # Open parentheses of the condition being read; 0 outside one.
    set(depth 0)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        set(rest "${line}")
        if(depth EQUAL 0)
            if(NOT line MATCHES "(^|[^A-Za-z0-9_])(if|while|switch)[ \t]*\\(")
                continue()
            endif()
            string(REGEX REPLACE "^.*(^|[^A-Za-z0-9_])(if|while|switch)[ \t]*\\(" "" rest "${line}")
            set(depth 1)
        endif()
        # The part of the line up to the parenthesis that closes the condition.
        set(condition "")
        string(LENGTH "${rest}" length)
        set(index 0)
        while(index LESS length AND depth GREATER 0)
            string(SUBSTRING "${rest}" ${index} 1 character)
            if(character STREQUAL "(")
                math(EXPR depth "${depth} + 1")
            elseif(character STREQUAL ")")
                math(EXPR depth "${depth} - 1")
            endif()
            string(APPEND condition "${character}")
            math(EXPR index "${index} + 1")
        endwhile()
        if(condition MATCHES "(^|[^A-Za-z0-9_])co_await([^A-Za-z0-9_]|$)")
            list(APPEND faults "${source}:${number}: co_await in a condition")
        endif()
    endforeach()
endforeach()
report_faults(${faults})
