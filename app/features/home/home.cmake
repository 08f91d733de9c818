set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/domain/home_page_repository.h
    ${dir}/data/home_page_datasource.h
    ${dir}/data/home_page_datasource.cpp
    ${dir}/data/home_page_repository_impl.h
    ${dir}/presentation/home_state.h
    ${dir}/presentation/home_controller.h
    ${dir}/presentation/home_controller.cpp
    ${dir}/presentation/home_layout.h
    ${dir}/presentation/home_layout.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir}/presentation)

list(APPEND APP_QML_FILES
    ${dir}/presentation/HomeContent.qml
    ${dir}/presentation/HomeLeftPanel.qml
    ${dir}/presentation/HomeLeftPanelShimmer.qml
    ${dir}/presentation/HomeAddMemberCard.qml
)
