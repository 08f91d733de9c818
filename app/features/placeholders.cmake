# Pages of the account shell, placeholders until their own features replace them.
list(APPEND APP_QML_FILES
    ${CMAKE_CURRENT_LIST_DIR}/authentication/presentation/AuthenticationView.qml
    ${CMAKE_CURRENT_LIST_DIR}/dashboard/presentation/DashboardNavigatorLayer.qml
    ${CMAKE_CURRENT_LIST_DIR}/profile/presentation/ProfilePage.qml
)
