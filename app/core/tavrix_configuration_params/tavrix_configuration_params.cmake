set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/tavrix_obfuscator.h
    ${dir}/tavrix_obfuscator.cpp
    ${dir}/tavrix_config_params.h
    ${dir}/tavrix_config_params.cpp
)
