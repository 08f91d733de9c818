set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/tavrix_routes.h
    ${dir}/tavrix_routes.cpp
    ${dir}/tavrix_navigator.h
    ${dir}/tavrix_navigator.cpp
    ${dir}/authentication_guard_controller.h
    ${dir}/authentication_guard_controller.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir})

list(APPEND APP_QML_FILES
    ${dir}/DashboardPageShowing.qml
)
