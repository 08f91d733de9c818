set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/admin_model.h
    ${dir}/api_generic_response_v1.h
    ${dir}/api_response_list_v1.h
    ${dir}/checked_in_model.h
    ${dir}/color_randomize.h
    ${dir}/color_randomize.cpp
    ${dir}/constant_item_model.h
    ${dir}/constant_item_model.cpp
    ${dir}/gym_admin_entry_model.h
    ${dir}/gym_full_model.h
    ${dir}/gym_user_entry_model.h
    ${dir}/inventory_product.h
    ${dir}/invoice_model.h
    ${dir}/member_model.h
    ${dir}/payment_history_model.h
    ${dir}/pie_chart_statistics_model.h
    ${dir}/product_sale.h
    ${dir}/product_sale_item.h
    ${dir}/product_sale_payment_type.h
    ${dir}/regular_user_model.h
    ${dir}/subscription_mini_model.h
    ${dir}/subscription_model.h
    ${dir}/subscription_model.cpp
    ${dir}/subscription_payment_entry_model.h
    ${dir}/subscription_payment_statistics_model.h
    ${dir}/to_sell_product_type.h
)

list(APPEND APP_QML_TYPE_DIRS ${dir})
