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
    ${dir}/domain/subscription_pie_entry.h
    ${dir}/domain/sales_insights.h
    ${dir}/domain/sales_insights.cpp
    ${dir}/presentation/sales_view_values.h
    ${dir}/presentation/sales_state.h
    ${dir}/presentation/sales_state.cpp
    ${dir}/presentation/sales_controller.h
    ${dir}/presentation/sales_controller.cpp
    ${dir}/presentation/sales_page_rules.h
    ${dir}/presentation/sales_page_rules.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir}/domain ${dir}/presentation)

list(APPEND APP_QML_FILES
    ${dir}/presentation/SalesNavigationLayer.qml
    ${dir}/presentation/SalesErrorMessage.qml
    ${dir}/presentation/SalesPageHeader.qml
    ${dir}/presentation/SalesSegmentedControlSection.qml
    ${dir}/presentation/SubscriptionSalesPreview.qml
    ${dir}/presentation/PointOfSalesPreview.qml
    ${dir}/presentation/SalesPreviewLayout.qml
    ${dir}/presentation/SalesPageShimmer.qml
    ${dir}/presentation/SalesSummaryCards.qml
    ${dir}/presentation/SalesSummaryCard.qml
    ${dir}/presentation/SalesListToolbar.qml
    ${dir}/presentation/DisplaySalesList.qml
    ${dir}/presentation/PointOfSalesList.qml
    ${dir}/presentation/SalesPaymentEntryCard.qml
    ${dir}/presentation/PointOfSaleEntryCard.qml
    ${dir}/presentation/PointOfSalePaymentIcon.qml
    ${dir}/presentation/PointOfSaleReceiptDialogContent.qml
    ${dir}/presentation/PointOfSaleReceiptItemCard.qml
    ${dir}/presentation/SubscriptionSalesInsightCards.qml
    ${dir}/presentation/PieChartSalesHistory.qml
    ${dir}/presentation/TopSellingInsightCard.qml
)
