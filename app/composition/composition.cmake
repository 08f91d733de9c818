# The composition root: the entry point, the start-up, the root view, the route table and the
# registration of every area. It sits above core and the features; nothing includes it.
set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/app_main.h
    ${dir}/app_main.cpp
    ${dir}/app_startup.h
    ${dir}/app_startup.cpp
    ${dir}/app_routes.cpp
    ${dir}/controllers.h
    ${dir}/controllers.cpp
    ${dir}/tavrix_di.h
    ${dir}/tavrix_di.cpp
    ${dir}/registrations.h
    ${dir}/register_shared.cpp
    ${dir}/register_application.cpp
    ${dir}/register_authentication.cpp
    ${dir}/register_dashboard.cpp
    ${dir}/register_home.cpp
    ${dir}/register_members.cpp
    ${dir}/register_selected_member.cpp
    ${dir}/register_home_panes.cpp
    ${dir}/register_logistics.cpp
    ${dir}/register_gym_details.cpp
    ${dir}/register_profile.cpp
    ${dir}/register_inventory.cpp
    ${dir}/register_point_of_sale.cpp
    ${dir}/register_sales.cpp
    ${dir}/register_invoices.cpp
    ${dir}/register_member_update_payment.cpp
)

list(APPEND APP_QML_FILES
    ${dir}/RootView.qml
    ${dir}/MyApp.qml
    ${dir}/StartupFailureView.qml
)

list(APPEND APP_QML_TYPE_DIRS ${dir})
