set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/domain/gym_history_repository.h
    ${dir}/data/gym_history_datasource.h
    ${dir}/data/gym_history_datasource.cpp
    ${dir}/data/gym_history_repository_impl.h
    ${dir}/presentation/logistics_state.h
    ${dir}/presentation/logistics_controller.h
    ${dir}/presentation/logistics_controller.cpp
    ${dir}/presentation/gym_access_history_state.h
    ${dir}/presentation/gym_access_history_controller.h
    ${dir}/presentation/gym_access_history_controller.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir}/presentation)

list(APPEND APP_QML_FILES
    ${dir}/presentation/LogisticsPage.qml
    ${dir}/presentation/LogisticsPageShimmer.qml
    ${dir}/presentation/LogisticsCardsListShimmer.qml
    ${dir}/presentation/AccessHistoryPage.qml
    ${dir}/presentation/AccessHistoryPageShimmer.qml
    ${dir}/presentation/AccessHistoryMembersList.qml
    ${dir}/presentation/AccessHistoryMembersListShimmer.qml
)
