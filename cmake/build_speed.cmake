# Build-time settings that change no program. tavrix_speed_up_build() runs once at the end of the
# top-level CMakeLists.txt, over the targets the project defines, so that feature and test files
# stay free of build plumbing.

# Debug builds carry line tables only (-g1): backtraces, sanitizer reports and profiles still show
# file and line, and the objects and programs take half the disk and less time to write and link.
# A debugger that shows variables and types needs full information: TAVRIX_FULL_DEBUG_INFO=ON.
option(TAVRIX_FULL_DEBUG_INFO "Full debug information (-g) in Debug builds instead of line tables" OFF)
if(NOT TAVRIX_FULL_DEBUG_INFO AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
   AND CMAKE_CXX_FLAGS_DEBUG STREQUAL "-g")
    set(CMAKE_CXX_FLAGS_DEBUG "-g1")
endif()

# Qt 6.4 runs qmlimportscanner over the sources of every program that links Qt Qml, for
# qt_deploy_qml_imports(). Nothing here is deployed that way, and the scans cost more than linking.
set_property(TARGET Qt6::Qml PROPERTY INTERFACE_QT_EXECUTABLE_FINALIZERS "")

# A program is relinked when its own objects change, not each time a shared library it links is
# rebuilt: an edit of one application file relinks app.so alone, not every test program.
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

# Debug builds (development, the tests, CI) link with lld where it is installed: a third of the
# time of the default linker. Release builds, the ones benchmarked and shipped, keep the default.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TAVRIX_HAS_LLD)
if(TAVRIX_HAS_LLD)
    add_link_options($<$<CONFIG:Debug>:-fuse-ld=lld>)
endif()

# Each compiled QML file is a small table of code under the same large Qt headers, so parsing
# the headers costs more than the code. They compile in groups of this many per translation unit
# (each file's code sits in a namespace of its own).
set(TAVRIX_QML_FILES_PER_UNIT 8 CACHE STRING "Compiled QML files per translation unit (1: one each)")

# The application's own sources are compiled in groups too: each includes the same Qt, coroutine
# and JSON headers, whose parsing is most of a file's compile time. A group holds files of one
# feature (or of core/, composition/, ...) in path order, so an edit recompiles its own group only
# and a new file moves the groups of its own area only. Files of one group share a translation
# unit: helpers in anonymous namespaces need names that do not clash within their area.
set(TAVRIX_APP_FILES_PER_UNIT 8 CACHE STRING "Application source files per translation unit (1: one each)")

# The area a source file of app/ is grouped in: features/<feature>, or the first folder.
function(_tavrix_source_area source out)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/app ${source})
    if(relative MATCHES "^(features/[^/]+)/")
        set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
    elseif(relative MATCHES "^([^/]+)/")
        set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
    else()
        set(${out} top PARENT_SCOPE)
    endif()
endfunction()

function(tavrix_speed_up_build)
    get_target_property(sources app SOURCES)
    set(unity OFF)
    if(TAVRIX_QML_FILES_PER_UNIT GREATER 1)
        set(index 0)
        foreach(source IN LISTS sources)
            if(source MATCHES "/\\.rcc/qmlcache/app_.*\\.cpp$" AND NOT source MATCHES "_loader\\.cpp$")
                math(EXPR group "${index} / ${TAVRIX_QML_FILES_PER_UNIT}")
                set_source_files_properties(${source} TARGET_DIRECTORY app
                    PROPERTIES UNITY_GROUP compiled_qml_${group})
                math(EXPR index "${index} + 1")
            endif()
        endforeach()
        set(unity ON)
    endif()
    if(TAVRIX_APP_FILES_PER_UNIT GREATER 1)
        set(own)
        foreach(source IN LISTS sources)
            string(FIND "${source}" "${CMAKE_SOURCE_DIR}/app/" at)
            if(at EQUAL 0 AND source MATCHES "\\.cpp$")
                list(APPEND own ${source})
            endif()
        endforeach()
        list(SORT own)
        set(areas)
        foreach(source IN LISTS own)
            _tavrix_source_area(${source} area)
            string(MAKE_C_IDENTIFIER ${area} area)
            if(NOT DEFINED count_${area})
                set(count_${area} 0)
            endif()
            math(EXPR group "${count_${area}} / ${TAVRIX_APP_FILES_PER_UNIT}")
            set_source_files_properties(${source} TARGET_DIRECTORY app
                PROPERTIES UNITY_GROUP ${area}_${group})
            math(EXPR count_${area} "${count_${area}} + 1")
        endforeach()
        set(unity ON)
    endif()
    _tavrix_share_test_header()
    _tavrix_precompile_app_header()
    _tavrix_register_with_moc_output()
    tavrix_moc_without_compiler_headers(app)
    if(unity)
        set_target_properties(app PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
        # GCC takes a .cpp included by the group's unit for a header, and warns about the
        # anonymous-namespace types that coroutine frames of that .cpp hold.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(app PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()

# AUTOMOC's unit of the moc output and Qt's unit of the QML type registration each parse nearly
# every header of the application; compiled as one unit, the headers are parsed once. AUTOMOC keeps
# its unit out of unity groups, so a file of the group includes it instead.
function(_tavrix_register_with_moc_output)
    get_target_property(binary_dir app BINARY_DIR)
    set(mocs ${binary_dir}/app_autogen/mocs_compilation.cpp)
    set(unit ${binary_dir}/registration_with_moc_output.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${mocs}\"\n")
    target_sources(app PRIVATE ${unit})
    set_source_files_properties(${mocs} TARGET_DIRECTORY app PROPERTIES HEADER_FILE_ONLY ON)
    set_source_files_properties(${unit} ${binary_dir}/app_qmltyperegistrations.cpp
        TARGET_DIRECTORY app PROPERTIES UNITY_GROUP moc_output_and_registration SKIP_AUTOGEN ON)
endfunction()

# moc follows every header a header includes, the standard library's too, under the compiler's
# macros; AUTOMOC hands it the compiler's own include folders for that. Those headers hold nothing
# moc looks for (the output is the same, byte for byte), yet reading them is nine tenths of its
# time: 9 CPU-s for one controller's header, 1 s without them. A target's AUTOMOC runs moc through
# a small script that leaves those folders out.
function(tavrix_moc_without_compiler_headers target)
    if(NOT UNIX OR NOT CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
        return()
    endif()
    set(script ${CMAKE_BINARY_DIR}/moc_without_compiler_headers)
    get_property(written GLOBAL PROPERTY TAVRIX_MOC_WITHOUT_COMPILER_HEADERS_WRITTEN)
    if(NOT written)
        get_target_property(moc Qt6::moc LOCATION)
        list(TRANSFORM CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES PREPEND "-I" OUTPUT_VARIABLE left_out)
        list(JOIN left_out "|" left_out)
        file(CONFIGURE OUTPUT ${script} @ONLY CONTENT [[
#!/bin/sh
# Generated (cmake/build_speed.cmake): moc without the compiler's own include folders.
for argument do
    shift
    case "$argument" in
        @left_out@) ;;
        *) set -- "$@" "$argument" ;;
    esac
done
exec "@moc@" "$@"
]])
        file(CHMOD ${script} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
             GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        set_property(GLOBAL PROPERTY TAVRIX_MOC_WITHOUT_COMPILER_HEADERS_WRITTEN ON)
    endif()
    set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${script})
endfunction()

# The targets defined in a folder and the folders below it.
function(_tavrix_targets_below directory out)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        _tavrix_targets_below(${subdirectory} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Each test program is one file under the heavy Qt Test, Qml and Quick headers. With clang the
# programs of one folder share one precompiled header of those (Qt and the standard library only,
# so an edit of our own headers does not rebuild it; one per folder, as Qt Test defines the
# folder's paths for each program). GCC reads a precompiled header this large more slowly than the
# headers themselves, so it is left out there. Programs that add a library with compile options of
# its own (a sanitizer) keep their own parse.
set(TAVRIX_TEST_PCH ON CACHE BOOL "Test programs share a precompiled header of Qt's headers (clang)")
function(_tavrix_share_test_header)
    if(NOT TAVRIX_TEST_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        return()
    endif()
    _tavrix_targets_below(${CMAKE_SOURCE_DIR}/tests tests)
    foreach(test IN LISTS tests)
        get_target_property(type ${test} TYPE)
        get_target_property(libraries ${test} LINK_LIBRARIES)
        if(NOT type STREQUAL "EXECUTABLE" OR NOT "tavrix_test_support" IN_LIST libraries)
            continue()
        endif()
        # The test-support library's own option (a header included ahead of every test source) is
        # the same for every program, so it goes into the precompiled header too.
        set(own_options OFF)
        foreach(library IN LISTS libraries)
            if(TARGET ${library} AND NOT library MATCHES "::"
               AND NOT library STREQUAL "tavrix_test_support")
                get_target_property(options ${library} INTERFACE_COMPILE_OPTIONS)
                if(options)
                    set(own_options ON)
                endif()
            endif()
        endforeach()
        if(own_options)
            continue()
        endif()
        get_target_property(folder ${test} SOURCE_DIR)
        string(MAKE_C_IDENTIFIER "${folder}" folder)
        if(NOT DEFINED owner_${folder})
            set(owner_${folder} ${test})
            target_precompile_headers(${test} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/precompiled_qt.h)
        else()
            target_precompile_headers(${test} REUSE_FROM ${owner_${folder}})
        endif()
    endforeach()
endfunction()

# Each translation unit of the application (its own groups, the code compiled from QML, the moc
# output and the QML type registration) parses the same Qt, coroutine and standard headers first:
# with clang they are precompiled once for the library (app/precompiled_qt.h), which takes a group
# of compiled QML from 7.6 to 2.9 CPU-s and one of the application's own from 17 to 10. GCC reads a
# precompiled header this large more slowly than the headers themselves, so it is left out there.
set(TAVRIX_APP_PCH ON CACHE BOOL "The application library precompiles Qt's headers (clang)")
function(_tavrix_precompile_app_header)
    if(NOT TAVRIX_APP_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        return()
    endif()
    target_precompile_headers(app PRIVATE ${CMAKE_SOURCE_DIR}/app/precompiled_qt.h)
endfunction()

# The compiler's predefined macros, for moc: one file per build folder (so that moc sees the
# platform the compiler sees), written at configuration when it changes.
function(_tavrix_moc_predefs out)
    set(predefs ${CMAKE_BINARY_DIR}/moc_predefs.h)
    get_property(written GLOBAL PROPERTY TAVRIX_MOC_PREDEFS_WRITTEN)
    if(NOT written)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER_PREDEFINES_COMMAND}
                        OUTPUT_VARIABLE macros COMMAND_ERROR_IS_FATAL ANY)
        file(CONFIGURE OUTPUT ${predefs} CONTENT "${macros}" @ONLY)
        set_property(GLOBAL PROPERTY TAVRIX_MOC_PREDEFS_WRITTEN ON)
    endif()
    set(${out} ${predefs} PARENT_SCOPE)
endfunction()

# A build step that runs moc on `source` of `target` into `output`, with the target's include
# paths and definitions and the compiler's macros, again whenever the file or a header it includes
# changes. With IF_DECLARED, moc runs only while the file names a moc macro; otherwise the output
# is empty.
function(_tavrix_moc_step target source output)
    cmake_parse_arguments(ARG "IF_DECLARED" "" "" ${ARGN})
    _tavrix_moc_predefs(predefs)
    set(definitions "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
    set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    # The arguments go in a file, one a line: definitions with quotes pass through unchanged.
    string(CONCAT arguments
        "$<$<BOOL:${definitions}>:-D$<JOIN:$<REMOVE_DUPLICATES:${definitions}>,\n-D>\n>"
        "$<$<BOOL:${includes}>:-I$<JOIN:$<REMOVE_DUPLICATES:${includes}>,\n-I>\n>"
        "--include\n${predefs}\n--no-notes\n--output-dep-file\n--dep-file-path\n${output}.d\n"
        "-o\n${output}\n${source}\n")
    file(GENERATE OUTPUT ${output}.arguments CONTENT "${arguments}")
    get_filename_component(name ${source} NAME)
    if(ARG_IF_DECLARED)
        set(command sh ${CMAKE_SOURCE_DIR}/cmake/moc_if_declared.sh
                    $<TARGET_FILE:Qt6::moc> ${output} ${source})
    else()
        set(command Qt6::moc @${output}.arguments)
    endif()
    add_custom_command(OUTPUT ${output}
        COMMAND ${command}
        DEPENDS ${source} ${output}.arguments ${predefs}
        DEPFILE ${output}.d
        COMMENT "Running moc on ${name}"
        VERBATIM)
endfunction()

# A test program is one .cpp whose QObject classes sit in that file (`#include "tst_x.moc"`), and
# so are the benchmarks. AUTOMOC costs such a program more than its own compile: a compiler run for
# its macros, moc following every standard header under them, and one more translation unit under
# the test headers. Here moc runs on each .cpp of the program alone (_tavrix_moc_step).
function(tavrix_moc_own_sources target)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
    set(directory ${CMAKE_CURRENT_BINARY_DIR}/${target}_mocs)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        get_filename_component(source ${source} ABSOLUTE)
        get_filename_component(stem ${source} NAME_WE)
        set(output ${directory}/${stem}.moc)
        _tavrix_moc_step(${target} ${source} ${output})
        target_sources(${target} PRIVATE ${output})
    endforeach()
    # The compiler alone has the .moc files on its include path: moc, running again over a .cpp
    # whose .moc exists, would list that .moc among the files it read, and the .moc would depend
    # on itself (a cycle that stops every later build in the folder).
    target_compile_options(${target} PRIVATE "-I${directory}")
endfunction()

# The libraries and programs outside the application (plug-ins, local services, host, fixtures,
# fuzz targets) are a few files each under the same Qt and coroutine headers, whose parsing is
# most of a file's compile time, and AUTOMOC added per target a compiler run for its macros, moc
# following every standard header, and one more translation unit for the moc output. Here their
# files compile in units of this many, and moc runs per file as for the tests: on each header and
# .cpp of the target that names a moc macro at build time (an edit that adds or removes one is
# followed), the header's output compiled in the target's units, a .cpp's included by it
# (`#include "x.moc"`). Files of one target share a unit: helpers in anonymous namespaces need
# names that do not clash within the target.
set(TAVRIX_LIBRARY_FILES_PER_UNIT 16 CACHE STRING
    "Source files per translation unit of the libraries outside the application (1: one each)")

function(_tavrix_compile_library_in_units target)
    get_target_property(automoc ${target} AUTOMOC)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(directory ${binary_dir}/${target}_mocs)
    set(files)
    set(header_mocs)
    set(outputs)
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.(h|cpp)$" OR source MATCHES "^\\$<")
            continue()
        endif()
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
        string(FIND "${source}" "${CMAKE_BINARY_DIR}/" generated)
        if(generated EQUAL 0)
            continue()
        endif()
        if(source MATCHES "\\.cpp$")
            list(APPEND files ${source})
        endif()
        if(NOT automoc)
            continue()
        endif()
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
        string(MAKE_C_IDENTIFIER "${relative}" id)
        if(source MATCHES "\\.h$")
            set(output ${directory}/moc_${id}.cpp)
            list(APPEND header_mocs "${source}|${output}")
        else()
            get_filename_component(stem ${source} NAME_WE)
            set(output ${directory}/${stem}.moc)
        endif()
        _tavrix_moc_step(${target} ${source} ${output} IF_DECLARED)
        list(APPEND outputs ${output})
    endforeach()
    if(automoc)
        set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
        # The steps are defined here, in the top folder, and so are built by a target of this
        # folder that the library waits for.
        add_custom_target(${target}_mocs DEPENDS ${outputs})
        add_dependencies(${target} ${target}_mocs)
        target_compile_options(${target} PRIVATE "-I${directory}")
    endif()
    list(LENGTH files count)
    list(LENGTH header_mocs mocs)
    math(EXPR count "${count} + ${mocs}")
    set(unity OFF)
    if(TAVRIX_LIBRARY_FILES_PER_UNIT GREATER 1 AND count GREATER 1)
        set(unity ON)
    endif()
    # Each .cpp in its unit, in the order listed; a header's moc output in the unit of the .cpp
    # beside it of the same name, else in the first.
    set(index 0)
    foreach(file IN LISTS files)
        math(EXPR group "${index} / ${TAVRIX_LIBRARY_FILES_PER_UNIT}")
        string(REGEX REPLACE "\\.cpp$" "" stem "${file}")
        string(MAKE_C_IDENTIFIER "${stem}" stem)
        set(group_of_${stem} ${group})
        if(unity)
            set_source_files_properties(${file} TARGET_DIRECTORY ${target}
                PROPERTIES UNITY_GROUP ${group})
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
    foreach(pair IN LISTS header_mocs)
        string(REPLACE "|" ";" pair "${pair}")
        list(GET pair 0 header)
        list(GET pair 1 output)
        target_sources(${target} PRIVATE ${output})
        string(REGEX REPLACE "\\.h$" "" stem "${header}")
        string(MAKE_C_IDENTIFIER "${stem}" stem)
        set(group 0)
        if(DEFINED group_of_${stem})
            set(group ${group_of_${stem}})
        endif()
        if(unity)
            set_source_files_properties(${output} TARGET_DIRECTORY ${target}
                PROPERTIES UNITY_GROUP ${group})
        endif()
    endforeach()
    if(unity)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()

function(tavrix_speed_up_libraries)
    foreach(folder platform plugins local_services host fuzz tests)
        _tavrix_targets_below(${CMAKE_SOURCE_DIR}/${folder} targets)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            get_target_property(automoc ${target} AUTOMOC)
            if(type MATCHES "^(STATIC_LIBRARY|MODULE_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$" AND automoc)
                _tavrix_compile_library_in_units(${target})
            endif()
        endforeach()
    endforeach()
endfunction()
