set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/presentation/logistics_state.h
    ${dir}/presentation/logistics_controller.h
    ${dir}/presentation/logistics_controller.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir}/presentation)
