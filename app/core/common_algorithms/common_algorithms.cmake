set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/number_formats.h
    ${dir}/number_formats.cpp
)
