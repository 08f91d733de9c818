# The member register: loading (cache or backend), search, statistics and the bulk e-mail to
# inactive members.
set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/domain/get_members_repository.h
    ${dir}/domain/members_local_repository.h
    ${dir}/domain/send_email_repository.h
    ${dir}/domain/member_search_index.h
    ${dir}/domain/member_search_index.cpp
    ${dir}/data/get_members_datasource.h
    ${dir}/data/get_members_datasource.cpp
    ${dir}/data/get_members_repository_impl.h
    ${dir}/data/members_local_datasource.h
    ${dir}/data/members_local_datasource.cpp
    ${dir}/data/members_local_repository_impl.h
    ${dir}/data/send_email_datasource.h
    ${dir}/data/send_email_datasource.cpp
    ${dir}/data/send_email_repository_impl.h
    ${dir}/presentation/member_list_model.h
    ${dir}/presentation/member_list_model.cpp
    ${dir}/presentation/member_chart_slice.h
    ${dir}/presentation/member_chart_slice.cpp
    ${dir}/presentation/statistics_insight.h
    ${dir}/presentation/statistics_insight.cpp
    ${dir}/presentation/all_members_controller_state.h
    ${dir}/presentation/all_members_controller_state.cpp
    ${dir}/presentation/prepared_register.h
    ${dir}/presentation/prepared_register.cpp
    ${dir}/presentation/members_layout.h
    ${dir}/presentation/members_layout.cpp
    ${dir}/presentation/all_members_controller.h
    ${dir}/presentation/all_members_controller.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir}/presentation)

list(APPEND APP_QML_FILES
    ${dir}/presentation/MembersPage.qml
    ${dir}/presentation/MembersPageShimmer.qml
    ${dir}/presentation/MembersContent.qml
    ${dir}/presentation/MembersContentPanel.qml
    ${dir}/presentation/MembersList.qml
    ${dir}/presentation/MembersSearchField.qml
    ${dir}/presentation/MemberStatisticsContent.qml
    ${dir}/presentation/MemberStatisticsCardsRow.qml
    ${dir}/presentation/MemberStatisticsDashboardPanel.qml
    ${dir}/presentation/MemberStatisticsPreview.qml
    ${dir}/presentation/MemberStatisticsMemberList.qml
    ${dir}/presentation/MemberStatisticsEmptyState.qml
    ${dir}/presentation/MemberStatisticsQuickSummary.qml
    ${dir}/presentation/MemberStatisticsSummaryTile.qml
    ${dir}/presentation/MemberStatisticsSendEmailButton.qml
    ${dir}/presentation/SendInactiveMembersEmailDialog.qml
)
