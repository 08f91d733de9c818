set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/domain/display_sales_filter.h
    ${dir}/domain/sales_preview_segment.h
    ${dir}/domain/entities/product_payment_statistics_model.h
    ${dir}/domain/entities/get_subscriptions_sales_response.h
    ${dir}/domain/entities/get_point_of_sales_response.h
    ${dir}/domain/sales_rules.h
    ${dir}/domain/sales_rules.cpp
    ${dir}/domain/sales_repository.h
    ${dir}/data/sales_datasource.h
    ${dir}/data/sales_datasource.cpp
    ${dir}/data/sales_repository_impl.h
)
