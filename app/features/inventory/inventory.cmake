set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/domain/inventory_product_changes.h
    ${dir}/domain/inventory_repository.h
    ${dir}/domain/inventory_rules.h
    ${dir}/domain/inventory_rules.cpp
    ${dir}/data/inventory_datasource.h
    ${dir}/data/inventory_datasource.cpp
    ${dir}/data/inventory_repository_impl.h
    ${dir}/presentation/inventory_product_list_model.h
    ${dir}/presentation/inventory_product_list_model.cpp
    ${dir}/presentation/inventory_state.h
    ${dir}/presentation/inventory_state.cpp
    ${dir}/presentation/inventory_controller.h
    ${dir}/presentation/inventory_controller.cpp
    ${dir}/presentation/inventory_page_rules.h
    ${dir}/presentation/inventory_page_rules.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir}/presentation)

list(APPEND APP_QML_FILES
    ${dir}/presentation/InventoryPage.qml
    ${dir}/presentation/InventoryPageShimmer.qml
    ${dir}/presentation/InventoryProductGrid.qml
    ${dir}/presentation/InventoryProductCard.qml
    ${dir}/presentation/InventoryAddProductForm.qml
    ${dir}/presentation/InventoryEditProductForm.qml
)
