set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/domain/profile_repository.h
    ${dir}/data/profile_datasource.h
    ${dir}/data/profile_datasource.cpp
    ${dir}/data/profile_repository_impl.h
    ${dir}/presentation/gym_picker_entry.h
    ${dir}/presentation/language_option.h
    ${dir}/presentation/profile_state.h
    ${dir}/presentation/profile_controller.h
    ${dir}/presentation/profile_controller.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir}/presentation)

list(APPEND APP_QML_FILES
    ${dir}/presentation/ProfilePage.qml
    ${dir}/presentation/ProfileBodyPage.qml
    ${dir}/presentation/ProfileDetailsSection.qml
    ${dir}/presentation/ProfileSettingsSection.qml
    ${dir}/presentation/SignOutConfirmation.qml
    ${dir}/presentation/ProfilePreferencesSection.qml
    ${dir}/presentation/ProfileGymSection.qml
    ${dir}/presentation/GymPickerContainer.qml
)
