set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/errors/app_error.h
    ${dir}/errors/result.h
    ${dir}/main/app_main.h
    ${dir}/main/app_main.cpp
    ${dir}/main/platform_plugins.h
    ${dir}/main/platform_plugins.cpp
)

list(APPEND APP_QML_FILES
    ${dir}/main/RootView.qml
)

list(APPEND APP_INCLUDE_DIRS ${dir}/errors ${dir}/main)
