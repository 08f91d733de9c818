set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/data/update_installer.h
    ${dir}/data/update_installer.cpp
    ${dir}/presentation/dashboard_state.h
    ${dir}/presentation/dashboard_controller.h
    ${dir}/presentation/dashboard_controller.cpp
)

list(APPEND APP_INCLUDE_DIRS
    ${dir}/data
    ${dir}/presentation
)

if(WIN32)
    list(APPEND APP_LINK_LIBRARIES wintrust crypt32)
endif()
