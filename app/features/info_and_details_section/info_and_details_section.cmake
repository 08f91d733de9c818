set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/domain/details_repository.h
    ${dir}/data/details_datasource.h
    ${dir}/data/details_datasource.cpp
    ${dir}/data/details_repository_impl.h
    ${dir}/presentation/gym_details_entry.h
    ${dir}/presentation/details_state.h
    ${dir}/presentation/details_controller.h
    ${dir}/presentation/details_controller.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir}/presentation)
