set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/create_post_data_model.h
    ${dir}/create_post_request_model.h
    ${dir}/delete_post_request_model.h
    ${dir}/edit_post_request_model.h
    ${dir}/news_post_entity.h
)
