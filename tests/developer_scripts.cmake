# Checks the developer scripts against small stand-in build folders (a cache and an empty Ninja
# file, so that nothing is compiled): scripts/test-sanitizers refuses a folder built without the
# sanitizers instead of running its tests uninstrumented, scripts/fuzz refuses a folder not
# configured for fuzzing, and scripts/fuzz counts only the findings of its own run, not those an
# earlier run left in the findings folder.
# Run as: cmake -DSOURCE_DIR=<project root> -DWORK_DIR=<scratch folder> -P developer_scripts.cmake
cmake_minimum_required(VERSION 3.20)
set(faults)

# A configured build folder as far as `cmake --build` and the scripts read it.
function(stand_in_folder dir)
    file(REMOVE_RECURSE "${dir}")
    find_program(ninja NAMES ninja ninja-build REQUIRED)
    set(cache "CMAKE_PROJECT_NAME:STATIC=stand_in\nCMAKE_GENERATOR:INTERNAL=Ninja\n")
    string(APPEND cache "CMAKE_MAKE_PROGRAM:FILEPATH=${ninja}\n")
    foreach(entry IN LISTS ARGN)
        string(APPEND cache "${entry}\n")
    endforeach()
    file(WRITE "${dir}/CMakeCache.txt" "${cache}")
    set(ninja_file "ninja_required_version = 1.5\n")
    foreach(target data_model_records member_cache_record)
        string(APPEND ninja_file "build fuzz_${target}: phony\n")
    endforeach()
    file(WRITE "${dir}/build.ninja" "${ninja_file}")
endfunction()

function(run_script out_code out_text)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    set(${out_code} "${code}" PARENT_SCOPE)
    set(${out_text} "${output}" PARENT_SCOPE)
endfunction()

# An ordinary Debug folder named as the sanitizers' one: refused before anything is built or run.
stand_in_folder("${WORK_DIR}/plain" "CMAKE_BUILD_TYPE:STRING=Debug" "TAVRIX_SANITIZERS:STRING=")
run_script(code text ${CMAKE_COMMAND} -E env "BUILD_DIR=${WORK_DIR}/plain"
           "${SOURCE_DIR}/scripts/test-sanitizers")
if(NOT code EQUAL 2 OR NOT text MATCHES "is not built with TAVRIX_SANITIZERS")
    list(APPEND faults "test-sanitizers ran in a folder without sanitizers (${code}): ${text}")
endif()

find_program(clang NAMES clang++)
if(clang)
    # The same folder named as the fuzzing one.
    run_script(code text ${CMAKE_COMMAND} -E env "FUZZ_BUILD_DIR=${WORK_DIR}/plain"
               "${SOURCE_DIR}/scripts/fuzz" member_cache_record)
    if(NOT code EQUAL 2 OR NOT text MATCHES "is not configured for fuzzing")
        list(APPEND faults "fuzz ran in a folder not configured for it (${code}): ${text}")
    endif()

    # A fuzzing folder whose stand-in target reports its runs and, when told, writes a finding.
    set(fuzz "${WORK_DIR}/fuzz")
    stand_in_folder("${fuzz}" "CMAKE_BUILD_TYPE:STRING=RelWithDebInfo" "TAVRIX_FUZZ:BOOL=ON"
        "CMAKE_CXX_FLAGS:STRING=-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer")
    file(WRITE "${fuzz}/stand_in_target"
        "#!/bin/sh\n"
        "for a; do case \"$a\" in -artifact_prefix=*) prefix=\"\${a#-artifact_prefix=}\";; esac; done\n"
        "echo 'stat::number_of_executed_units: 7'\n"
        "if [ -n \"$STAND_IN_FINDS\" ]; then echo crash > \"\${prefix}crash-new\"; exit 1; fi\n")
    file(CHMOD "${fuzz}/stand_in_target" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    file(MAKE_DIRECTORY "${fuzz}/fuzz")
    file(CREATE_LINK "${fuzz}/stand_in_target" "${fuzz}/fuzz/fuzz_member_cache_record" SYMBOLIC)
    file(WRITE "${fuzz}/findings/member_cache_record/crash-old" "an earlier run's")

    run_script(code text ${CMAKE_COMMAND} -E env "FUZZ_BUILD_DIR=${fuzz}" FUZZ_RUNS=7
               "${SOURCE_DIR}/scripts/fuzz" member_cache_record)
    if(NOT code EQUAL 0 OR NOT text MATCHES "new findings 0 \\(1 before\\)")
        list(APPEND faults "fuzz counted an earlier run's finding as new (${code}): ${text}")
    endif()
    run_script(code text ${CMAKE_COMMAND} -E env "FUZZ_BUILD_DIR=${fuzz}" FUZZ_RUNS=7
               STAND_IN_FINDS=1 "${SOURCE_DIR}/scripts/fuzz" member_cache_record)
    if(code EQUAL 0 OR NOT text MATCHES "new findings 1 \\(1 before\\)")
        list(APPEND faults "fuzz did not count its own finding (${code}): ${text}")
    endif()
endif()

if(faults)
    list(JOIN faults "\n" text)
    message(FATAL_ERROR "${text}")
endif()
