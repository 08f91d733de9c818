set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/user_controller.h
    ${dir}/update_data_controller.h
    ${dir}/admin_restriction_controller.h
    ${dir}/admin_restriction_controller.cpp
    ${dir}/out_of_signal_controller.h
    ${dir}/out_of_signal_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common_datasources/get_user_data_source.h
    ${CMAKE_CURRENT_LIST_DIR}/../common_datasources/get_user_data_source.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common_datasources/gym_document_datasource.h
    ${CMAKE_CURRENT_LIST_DIR}/../common_datasources/gym_document_datasource.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common_datasources/gym_subscription_data_source.h
    ${CMAKE_CURRENT_LIST_DIR}/../common_datasources/gym_subscription_data_source.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common_datasources/web_launcher.h
    ${CMAKE_CURRENT_LIST_DIR}/../common_datasources/web_launcher.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir})
