set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/data/update_installer.h
    ${dir}/data/update_installer.cpp
    ${dir}/presentation/dashboard_state.h
    ${dir}/presentation/dashboard_controller.h
    ${dir}/presentation/dashboard_controller.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir}/presentation)

if(WIN32)
    list(APPEND APP_LINK_LIBRARIES wintrust crypt32)
endif()

list(APPEND APP_QML_FILES
    ${dir}/presentation/DashboardNavigatorLayer.qml
    ${dir}/presentation/DashboardNavigatorMenu.qml
    ${dir}/presentation/DashboardUpdateCard.qml
)
