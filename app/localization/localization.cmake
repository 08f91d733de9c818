set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/app_localizations.h
    ${dir}/app_localizations.cpp
    ${dir}/app_localizations_sets.h
    ${dir}/app_localizations_sets.cpp
    ${dir}/supported_languages.h
    ${dir}/supported_languages.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir})

# One catalogue per language, compiled into the library's resources under :/i18n/.
list(APPEND APP_TS_FILES
    ${dir}/tavrix_en.ts
    ${dir}/tavrix_hu.ts
    ${dir}/tavrix_ro.ts
)
