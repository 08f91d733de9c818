set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/init_cache.h
    ${dir}/init_cache.cpp
)

list(APPEND APP_INCLUDE_DIRS ${dir})
