set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/data/update_installer.h
    ${dir}/data/update_installer.cpp
)

list(APPEND APP_INCLUDE_DIRS
    ${dir}/data
)

if(WIN32)
    list(APPEND APP_LINK_LIBRARIES wintrust crypt32)
endif()
