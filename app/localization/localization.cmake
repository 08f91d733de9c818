set(dir ${CMAKE_CURRENT_LIST_DIR})

# One catalogue per language, compiled into the library's resources under :/i18n/.
list(APPEND APP_TS_FILES
    ${dir}/tavrix_en.ts
    ${dir}/tavrix_hu.ts
    ${dir}/tavrix_ro.ts
)
