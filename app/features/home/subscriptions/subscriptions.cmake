set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/domain/subscriptions_repository.h
    ${dir}/domain/subscription_form.h
    ${dir}/domain/subscription_form.cpp
    ${dir}/data/subscriptions_datasource.h
    ${dir}/data/subscriptions_datasource.cpp
    ${dir}/data/subscriptions_repository_impl.h
    ${dir}/presentation/subscription_card_presenter.h
    ${dir}/presentation/subscription_card_presenter.cpp
    ${dir}/presentation/subscription_list_model.h
    ${dir}/presentation/subscription_list_model.cpp
    ${dir}/presentation/subscription_form_checks.h
    ${dir}/presentation/subscription_form_checks.cpp
    ${dir}/presentation/subscriptions_controller_state.h
    ${dir}/presentation/subscriptions_controller.h
    ${dir}/presentation/subscriptions_controller.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir}/domain ${dir}/presentation)

list(APPEND APP_QML_FILES
    ${dir}/presentation/SubscriptionsPage.qml
    ${dir}/presentation/SubscriptionsPageShimmer.qml
    ${dir}/presentation/SubscriptionCard.qml
    ${dir}/presentation/AddOrEditSubscription.qml
)
