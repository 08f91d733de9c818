set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/record_list_model.h
    ${dir}/record_list_model.cpp
    ${dir}/row_difference.h
    ${dir}/row_difference.cpp
    ${dir}/checked_in_list_model.h
    ${dir}/checked_in_list_model.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir})
