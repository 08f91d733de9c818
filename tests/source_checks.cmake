# What the checks over the project's sources share (included by coroutine_conditions.cmake,
# scaled_waits.cmake and app/layering.cmake, which run as scripts).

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

# Sets `variable` to the numbers of the lines of the file `path` on which text that matches the
# regular expression `inside` stands between a parenthesis that `opening` (a regular expression
# ending in an opening parenthesis) opens and the one that closes it, on that line or the lines
# after it. One parenthesis a line is followed: the last one that `opening` matches.
function(lines_enclosing variable path opening inside)
    file(READ "${path}" content)
    # One list entry a line: the semicolons of the code must not split it further.
    string(REPLACE ";" "," content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(found)
    # Open parentheses of the text being read; 0 outside one.
    set(depth 0)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        set(rest "${line}")
        if(depth EQUAL 0)
            if(NOT line MATCHES "${opening}")
                continue()
            endif()
            string(REGEX REPLACE "^.*${opening}" "" rest "${line}")
            set(depth 1)
        endif()
        # The part of the line up to the parenthesis that closes the text.
        set(enclosed "")
        string(LENGTH "${rest}" length)
        set(index 0)
        while(index LESS length AND depth GREATER 0)
            string(SUBSTRING "${rest}" ${index} 1 character)
            if(character STREQUAL "(")
                math(EXPR depth "${depth} + 1")
            elseif(character STREQUAL ")")
                math(EXPR depth "${depth} - 1")
            endif()
            string(APPEND enclosed "${character}")
            math(EXPR index "${index} + 1")
        endwhile()
        if(enclosed MATCHES "${inside}")
            list(APPEND found ${number})
        endif()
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
