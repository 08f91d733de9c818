# The design system: theme, the kit's controls and the pure rules behind them.
set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/theme/themes.h
    ${dir}/theme/themes.cpp
    ${dir}/theme/tavrix_box_decorations.h
    ${dir}/theme/tavrix_box_decorations.cpp
    ${dir}/theme/tavrix_styles.h
    ${dir}/theme/tavrix_styles.cpp
    ${dir}/theme/theme.h
    ${dir}/theme/theme.cpp
    ${dir}/rules/screen_type_helper.h
    ${dir}/rules/screen_type_helper.cpp
    ${dir}/rules/primary_button_type.h
    ${dir}/rules/primary_button_type.cpp
    ${dir}/rules/modal_types.h
    ${dir}/rules/modal_types.cpp
    ${dir}/rules/kit_layout_rules.h
    ${dir}/rules/kit_layout_rules.cpp
    ${dir}/rules/kit_rules.h
    ${dir}/rules/kit_rules.cpp
    ${dir}/rules/drop_down_utils.h
    ${dir}/rules/drop_down_utils.cpp
    ${dir}/rules/folder_paths.h
    ${dir}/rules/folder_paths.cpp
    ${dir}/form/form_validators.h
    ${dir}/form/form_validators.cpp
    ${dir}/form/tavrix_form_key.h
    ${dir}/form/tavrix_form_key.cpp
    ${dir}/phone/phone_number_helper.h
    ${dir}/phone/phone_number_helper.cpp
    ${dir}/phone/country_list_model.h
    ${dir}/phone/country_list_model.cpp
    ${dir}/phone/phone_numbers_library.h
    ${dir}/phone/phone_numbers_library.cpp
    ${dir}/images/image_cache_policy.h
    ${dir}/images/image_cache_policy.cpp
    ${dir}/images/tavrix_image_cache_manager.h
    ${dir}/images/tavrix_image_cache_manager.cpp
    ${dir}/images/cached_network_image.h
    ${dir}/images/cached_network_image.cpp
    ${dir}/internal/kit_icons.h
    ${dir}/internal/kit_icons.cpp
    ${dir}/charts/pie_chart_section.h
)

list(APPEND APP_QML_FILES
    ${dir}/buttons/TavrixPrimaryButton.qml
    ${dir}/buttons/TavrixActionBar.qml
    ${dir}/buttons/TavrixIconButton.qml
    ${dir}/buttons/TavrixTileButton.qml
    ${dir}/buttons/TavrixInfoSelectableButton.qml
    ${dir}/buttons/MenuSelectableButton.qml
    ${dir}/buttons/PrimaryButtonWithIcon.qml
    ${dir}/buttons/TavrixFilterButton.qml
    ${dir}/buttons/TavrixBackButton.qml
    ${dir}/buttons/TavrixCheckBox.qml
    ${dir}/buttons/SelectableTile.qml
    ${dir}/fields/RegularTextField.qml
    ${dir}/fields/TextFieldLabel.qml
    ${dir}/fields/TavrixDropDown.qml
    ${dir}/fields/TavrixNumberStepper.qml
    ${dir}/phone/RegularPhoneNumberTextField.qml
    ${dir}/phone/CountryPickerDialog.qml
    ${dir}/navigation/TavrixSegmentedControlItem.qml
    ${dir}/navigation/TavrixSegmentedControl.qml
    ${dir}/navigation/TavrixPagination.qml
    ${dir}/menu/MenuOptionItem.qml
    ${dir}/menu/OptionButtonsWidget.qml
    ${dir}/menu/OptionsMenuButton.qml
    ${dir}/menu/OptionsMenu.qml
    ${dir}/dialogs/TavrixDialogHandler.qml
    ${dir}/dialogs/TavrixStandardDialog.qml
    ${dir}/dialogs/TavrixTextButton.qml
    ${dir}/dialogs/TavrixScrollBar.qml
    ${dir}/dialogs/SimpleAlertDialogWithOneButton.qml
    ${dir}/dialogs/SimpleAlertDialogWithTwoButtons.qml
    ${dir}/dialogs/TavrixGenericErrorMessage.qml
    ${dir}/dialogs/TavrixFolderDialog.qml
    ${dir}/cards/CardInfoColumn.qml
    ${dir}/cards/TavrixCardGrid.qml
    ${dir}/cards/DescriptiveCard.qml
    ${dir}/cards/GradientCard.qml
    ${dir}/cards/GymAccessHistoryCard.qml
    ${dir}/cards/PersonalDataCard.qml
    ${dir}/cards/PrimaryAvatar.qml
    ${dir}/cards/SecondaryAvatar.qml
    ${dir}/cards/StatusIndicator.qml
    ${dir}/cards/ProfileHeader.qml
    ${dir}/cards/SubFeaturePresentationContainer.qml
    ${dir}/cards/TavrixScrollingPane.qml
    ${dir}/cards/TavrixAccordionHeader.qml
    ${dir}/cards/AccordionMenuItem.qml
    ${dir}/cards/TavrixMonthSwapper.qml
    ${dir}/cards/TavrixDivider.qml
    ${dir}/cards/TavrixTapCard.qml
    ${dir}/cards/TavrixProductCard.qml
    ${dir}/images/TavrixImageNetwork.qml
    ${dir}/loading/ShimmerContainer.qml
    ${dir}/loading/ShimmerBoxWidget.qml
    ${dir}/loading/ShimmerLineWidget.qml
    ${dir}/loading/ShimmerCircleWidget.qml
    ${dir}/calendar/TavrixCalendarMonth.qml
    ${dir}/calendar/TavrixDatePickerDialog.qml
    ${dir}/calendar/TavrixRangeCalendar.qml
    ${dir}/charts/TavrixPieChart.qml
    ${dir}/internal/KitSpinner.qml
    ${dir}/internal/KitModalPopup.qml
    ${dir}/internal/KitIcon.qml
    ${dir}/internal/KitBox.qml
    ${dir}/internal/KitButton.qml
    ${dir}/internal/GradientBox.qml
    ${dir}/internal/StepperButton.qml
    ${dir}/internal/PaginationButton.qml
    ${dir}/internal/MonthSwapperArrowButton.qml
)
set_source_files_properties(${dir}/dialogs/TavrixDialogHandler.qml
    PROPERTIES QT_QML_SINGLETON_TYPE TRUE)

# Stroke icons of the controls themselves (Tabler Icons, MIT: internal/kit_icons_LICENSE.txt).
list(APPEND APP_RESOURCES
    ${dir}/internal/kit_chevron_left.svg
    ${dir}/internal/kit_chevron_right.svg
    ${dir}/internal/kit_chevron_down.svg
    ${dir}/internal/kit_chevron_up.svg
    ${dir}/internal/kit_dots_vertical.svg
    ${dir}/internal/kit_check.svg
    ${dir}/internal/kit_search.svg
)

list(APPEND APP_QML_TYPE_DIRS
    ${dir}/theme ${dir}/rules ${dir}/form ${dir}/phone ${dir}/images ${dir}/internal
    ${dir}/charts)

# libphonenumber (with protobuf and abseil) sits in a library of its own beside the application's,
# loaded at the first use of a phone number rather than with the application.
find_library(PHONENUMBER_LIBRARY NAMES phonenumber REQUIRED)
add_library(tavrix_phone_numbers MODULE ${dir}/phone/phone_numbers_library.h
                                        ${dir}/phone/phone_numbers_module.cpp)
target_include_directories(tavrix_phone_numbers PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tavrix_phone_numbers PRIVATE ${PHONENUMBER_LIBRARY} Qt6::Core)
# No Qt classes there: moc has nothing to do.
set_target_properties(tavrix_phone_numbers PROPERTIES
    AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
    PREFIX "" OUTPUT_NAME phone_numbers
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/data
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/data)
list(APPEND APP_LINK_LIBRARIES Qt6::Concurrent ${CMAKE_DL_LIBS})
