set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/domain/update_payment_request_model.h
    ${dir}/domain/member_update_payment_repository.h
    ${dir}/domain/payment_rules.h
    ${dir}/domain/payment_rules.cpp
    ${dir}/data/member_update_payment_datasource.h
    ${dir}/data/member_update_payment_datasource.cpp
    ${dir}/data/member_update_payment_repository_impl.h
    ${dir}/presentation/payment_member_link.h
    ${dir}/presentation/payment_plan_card.h
    ${dir}/presentation/calendar_date_configs.h
    ${dir}/presentation/calendar_date_configs.cpp
    ${dir}/presentation/member_update_payment_state.h
    ${dir}/presentation/member_update_payment_state.cpp
    ${dir}/presentation/member_update_payment_controller.h
    ${dir}/presentation/member_update_payment_controller.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir}/presentation)

list(APPEND APP_QML_FILES
    ${dir}/presentation/PaymentManagePageView.qml
    ${dir}/presentation/SelectSubscriptionPage.qml
    ${dir}/presentation/PaymentSubscriptionCard.qml
    ${dir}/presentation/PaymentSubscriptionCardDetailRow.qml
    ${dir}/presentation/UpdatePaymentPage.qml
    ${dir}/presentation/UpdatePaymentCalendar.qml
)
