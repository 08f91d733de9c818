set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/snackbar_type.h
    ${dir}/custom_snack_bar.h
    ${dir}/custom_snack_bar.cpp
    ${dir}/toasts.h
    ${dir}/toasts.cpp
)

list(APPEND APP_QML_FILES
    ${dir}/TavrixToast.qml
    ${dir}/ToastOverlay.qml
    ${dir}/ToastPlacement.qml
)
set_source_files_properties(${dir}/ToastPlacement.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)

list(APPEND APP_QML_TYPE_DIRS ${dir})
