# The member picked in the member list: its detail pages (details and contact, payments, gym
# access, access history) and its removal from the gym.
set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/domain/member_actions_repository.h
    ${dir}/data/member_actions_datasource.h
    ${dir}/data/member_actions_datasource.cpp
    ${dir}/data/member_actions_repository_impl.h
    ${dir}/presentation/payment_history_list_model.h
    ${dir}/presentation/payment_history_list_model.cpp
    ${dir}/presentation/selected_member_state.h
    ${dir}/presentation/selected_member_state.cpp
    ${dir}/presentation/selected_member_controller.h
    ${dir}/presentation/selected_member_controller.cpp
    ${dir}/member_gym_access/domain/member_gym_access_repository.h
    ${dir}/member_gym_access/data/member_gym_access_datasource.h
    ${dir}/member_gym_access/data/member_gym_access_datasource.cpp
    ${dir}/member_gym_access/data/member_gym_access_repository_impl.h
    ${dir}/member_gym_access/presentation/member_gym_access_state.h
    ${dir}/member_gym_access/presentation/member_gym_access_controller.h
    ${dir}/member_gym_access/presentation/member_gym_access_controller.cpp
    ${dir}/gym_access_history_member/domain/gym_access_history_member_repository.h
    ${dir}/gym_access_history_member/data/gym_access_history_member_datasource.h
    ${dir}/gym_access_history_member/data/gym_access_history_member_datasource.cpp
    ${dir}/gym_access_history_member/data/gym_access_history_member_repository_impl.h
    ${dir}/gym_access_history_member/presentation/member_access_history_state.h
    ${dir}/gym_access_history_member/presentation/member_access_history_controller.h
    ${dir}/gym_access_history_member/presentation/member_access_history_controller.cpp
)

list(APPEND APP_QML_TYPE_DIRS
    ${dir}/presentation
    ${dir}/member_gym_access/presentation
    ${dir}/gym_access_history_member/presentation
)

list(APPEND APP_QML_FILES
    ${dir}/presentation/PreviewMember.qml
    ${dir}/presentation/MemberPreviewShimmer.qml
    ${dir}/presentation/MemberButtons.qml
    ${dir}/presentation/SelectedMemberDetailPanel.qml
    ${dir}/presentation/AboutMember.qml
    ${dir}/presentation/PreviewPayments.qml
    ${dir}/member_gym_access/presentation/MemberGymAccessPage.qml
    ${dir}/member_gym_access/presentation/UpdateSessionsArea.qml
    ${dir}/gym_access_history_member/presentation/AccessHistoryMemberPage.qml
    ${dir}/gym_access_history_member/presentation/MembersAccessHistoryShimmer.qml
)
