set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/domain/authentication_repository.h
    ${dir}/data/authentication_datasource.h
    ${dir}/data/authentication_datasource.cpp
    ${dir}/data/authentication_repository_impl.h
    ${dir}/presentation/authentication_state.h
    ${dir}/presentation/authentication_controller.h
    ${dir}/presentation/authentication_controller.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir}/presentation)

list(APPEND APP_QML_FILES
    ${dir}/presentation/AuthenticationView.qml
    ${dir}/presentation/ChangePasswordPage.qml
)
