set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/init_cache.h
    ${dir}/init_cache.cpp
    ${dir}/box_value_encoding.h
    ${dir}/box_value_encoding.cpp
    ${dir}/box_store_files.h
    ${dir}/local_box_store.h
    ${dir}/local_box_store.cpp
    ${dir}/member_cache_model.h
    ${dir}/member_cache_model.cpp
    ${dir}/members_cache_storage_datasource.h
    ${dir}/members_cache_storage_datasource.cpp
    ${dir}/shared_text_blocks.h
    ${dir}/shared_text_blocks.cpp
)

list(APPEND APP_LINK_LIBRARIES Qt6::Concurrent)
