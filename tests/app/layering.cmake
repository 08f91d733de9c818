# Fails when an include breaks the application's layers: the texts (localization/) include nothing
# else of the application, core nothing of the features or the composition root, the features
# nothing of the composition root, a feature nothing of another feature's data/ or presentation/
# (only its domain/), and every header of app/ is included by its path from app/
# ("core/router/tavrix_navigator.h"). The layers so run one way: texts, core, features,
# composition.
# Run as: cmake -DAPP_DIR=<app folder> -P layering.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../source_checks.cmake)
collect_sources(sources "${APP_DIR}")
set(faults)
foreach(source IN LISTS sources)
    file(STRINGS "${APP_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" included "${line}")
        # The platform's interfaces, and its lock library, are no part of app/.
        if(included MATCHES "^(tavrix/platform|process_lock)/" OR included MATCHES "\\.moc$")
            continue()
        endif()
        if(NOT EXISTS "${APP_DIR}/${included}")
            list(APPEND faults "${source}: \"${included}\" is not a path from app/")
        elseif(source MATCHES "^localization/" AND NOT included MATCHES "^localization/")
            list(APPEND faults "${source}: the texts include \"${included}\"")
        elseif(source MATCHES "^core/" AND included MATCHES "^(features|composition)/")
            list(APPEND faults "${source}: core includes \"${included}\"")
        elseif(source MATCHES "^features/" AND included MATCHES "^composition/")
            list(APPEND faults "${source}: a feature includes \"${included}\"")
        elseif(source MATCHES "^features/([^/]+)/")
            # Another feature is reached through its domain/ only, at any depth of its folders.
            set(feature "${CMAKE_MATCH_1}")
            if(included MATCHES "^features/([^/]+)/" AND NOT CMAKE_MATCH_1 STREQUAL feature
               AND included MATCHES "/(data|presentation)/")
                list(APPEND faults
                    "${source}: the feature ${feature} includes another feature's \"${included}\"")
            endif()
        endif()
    endforeach()
endforeach()
report_faults(${faults})
