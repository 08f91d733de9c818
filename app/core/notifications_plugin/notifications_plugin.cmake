set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/push_notification.h
    ${dir}/notification_center.h
    ${dir}/notification_center.cpp
    ${dir}/language_notification_controller.h
    ${dir}/language_notification_controller.cpp
)
