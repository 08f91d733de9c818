# What the checks over the project's sources share (included by coroutine_conditions.cmake and
# app/layering.cmake, which run as scripts).

# Sets `variable` to the .h and .cpp files below each of the `folders` of `root` (all of `root`
# when none is named), as paths from `root`.
function(collect_sources variable root)
    set(folders ${ARGN})
    if(NOT folders)
        set(folders .)
    endif()
    set(found)
    foreach(folder IN LISTS folders)
        file(GLOB_RECURSE files RELATIVE "${root}" "${root}/${folder}/*.h" "${root}/${folder}/*.cpp")
        list(APPEND found ${files})
    endforeach()
    set(${variable} ${found} PARENT_SCOPE)
endfunction()

# Fails the check with the faults given, one a line; passes when there are none.
function(report_faults)
    if(ARGN)
        list(JOIN ARGN "\n" text)
        message(FATAL_ERROR "${text}")
    endif()
endfunction()
