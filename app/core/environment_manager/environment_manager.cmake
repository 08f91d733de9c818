set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/environment_manager.h
    ${dir}/environment_manager.cpp
)
