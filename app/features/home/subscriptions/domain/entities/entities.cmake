set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/add_subscription_request_model.h
    ${dir}/add_subscription_response_model.h
    ${dir}/edit_subscription_request_model.h
    ${dir}/remove_subscription_request_model.h
)
