set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/domain/news_feed_repository.h
    ${dir}/domain/news_feed_rules.h
    ${dir}/domain/news_feed_rules.cpp
    ${dir}/domain/news_text_links.h
    ${dir}/domain/news_text_links.cpp
    ${dir}/data/news_feed_datasource.h
    ${dir}/data/news_feed_datasource.cpp
    ${dir}/data/news_feed_repository_impl.h
    ${dir}/presentation/news_post_list_model.h
    ${dir}/presentation/news_post_list_model.cpp
    ${dir}/presentation/news_feed_state.h
    ${dir}/presentation/news_feed_controller.h
    ${dir}/presentation/news_feed_controller.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir}/presentation)

list(APPEND APP_QML_FILES
    ${dir}/presentation/NewsPage.qml
    ${dir}/presentation/NewsPageShimmer.qml
    ${dir}/presentation/NewsFeedCard.qml
    ${dir}/presentation/AddOrEditPost.qml
)
