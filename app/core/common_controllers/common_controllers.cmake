set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/user_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/../common_datasources/get_user_data_source.h
    ${CMAKE_CURRENT_LIST_DIR}/../common_datasources/get_user_data_source.cpp
)

list(APPEND APP_INCLUDE_DIRS
    ${dir}
    ${CMAKE_CURRENT_LIST_DIR}/../common_datasources
)
