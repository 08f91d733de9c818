# Runs the module's qmllint target. qmllint 6.4 dies with SIGSEGV on a method called on a typed
# function parameter (`function f(r: real) { return r.toFixed(2) }`), always or only for some hash
# seeds: call it on a copy (`Number(r)`, `new Date(day)`). Should a crash of its own come back, it
# is tried again (up to eight runs); a lint finding is not.
# Usage: cmake -DBUILD_DIR=<build folder> -P qmllint.cmake
foreach(attempt RANGE 1 8)
    execute_process(
        COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target all_qmllint
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    message("${output}")
    if(result EQUAL 0)
        return()
    endif()
    if(NOT output MATCHES "Segmentation fault|Aborted|core dumped")
        message(FATAL_ERROR "qmllint reported findings")
    endif()
    message("qmllint crashed (run ${attempt}); running it again")
endforeach()
message(FATAL_ERROR "qmllint crashed eight times in a row")
