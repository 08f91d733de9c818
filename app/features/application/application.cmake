set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/domain/config_file_model.h
    ${dir}/domain/config_file_model.cpp
    ${dir}/domain/load_application_repository.h
    ${dir}/data/load_application_datasource.h
    ${dir}/data/load_application_datasource.cpp
    ${dir}/data/load_application_repository_impl.h
    ${dir}/presentation/load_application_state.h
    ${dir}/presentation/load_application_controller.h
    ${dir}/presentation/load_application_controller.cpp
)

list(APPEND APP_QML_FILES
    ${dir}/presentation/LoadApplicationPage.qml
    ${dir}/presentation/SplashAnimationWidget.qml
    ${dir}/presentation/SplashAnimationPlayer.qml
    ${dir}/presentation/SomethingWentWrongPage.qml
)

# The splash animation is our own.
list(APPEND APP_RESOURCES ${dir}/../../assets/animations/tavrix_splash_animation.json)

list(APPEND APP_QML_TYPE_DIRS ${dir}/presentation)
