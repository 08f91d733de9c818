set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/domain/entities/to_sell_product.h
    ${dir}/domain/get_inventory_use_case.h
    ${dir}/domain/point_of_sale_cart.h
    ${dir}/domain/point_of_sale_cart.cpp
    ${dir}/domain/point_of_sale_catalogue.h
    ${dir}/domain/point_of_sale_catalogue.cpp
    ${dir}/domain/point_of_sale_repository.h
    ${dir}/data/fiscal_net_receipt.h
    ${dir}/data/fiscal_net_receipt.cpp
    ${dir}/data/fiscal_receipt_folders.h
    ${dir}/data/fiscal_receipt_folders.cpp
    ${dir}/data/fiscal_receipt_journal.h
    ${dir}/data/fiscal_receipt_journal.cpp
    ${dir}/data/point_of_sale_datasource.h
    ${dir}/data/point_of_sale_datasource.cpp
    ${dir}/data/point_of_sale_repository_impl.h
    ${dir}/presentation/to_sell_product_list_model.h
    ${dir}/presentation/to_sell_product_list_model.cpp
    ${dir}/presentation/cart_line_list_model.h
    ${dir}/presentation/cart_line_list_model.cpp
    ${dir}/presentation/point_of_sale_state.h
    ${dir}/presentation/point_of_sale_state.cpp
    ${dir}/presentation/point_of_sale_controller.h
    ${dir}/presentation/point_of_sale_controller.cpp
    ${dir}/presentation/fiscal_receipt_recovery.h
    ${dir}/presentation/fiscal_receipt_recovery.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir}/presentation)

list(APPEND APP_QML_FILES
    ${dir}/presentation/PointOfSalePage.qml
    ${dir}/presentation/PointOfSaleSearchArea.qml
    ${dir}/presentation/PointOfSaleProductGrid.qml
    ${dir}/presentation/PointOfSaleProductCard.qml
    ${dir}/presentation/PointOfSaleCart.qml
    ${dir}/presentation/PointOfSaleCartLine.qml
)
