set(dir ${CMAKE_CURRENT_LIST_DIR})

list(APPEND APP_SOURCES
    ${dir}/domain/anaf_auth_request_model.h
    ${dir}/domain/anaf_connection_repository.h
    ${dir}/domain/folder_picker.h
    ${dir}/domain/invoice_entry.h
    ${dir}/domain/invoice_file_names.h
    ${dir}/domain/invoice_file_names.cpp
    ${dir}/domain/invoice_month_rules.h
    ${dir}/domain/invoice_month_rules.cpp
    ${dir}/domain/invoices_repository.h
    ${dir}/domain/send_invoice_to_spv_request.h
    ${dir}/data/anaf_connection_datasource.h
    ${dir}/data/anaf_connection_datasource.cpp
    ${dir}/data/anaf_connection_repository_impl.h
    ${dir}/data/invoice_pdf_client.h
    ${dir}/data/invoice_pdf_client.cpp
    ${dir}/data/invoices_datasource.h
    ${dir}/data/invoices_datasource.cpp
    ${dir}/data/invoices_repository_impl.h
    ${dir}/presentation/folder_picker_dialog.h
    ${dir}/presentation/folder_picker_dialog.cpp
    ${dir}/presentation/invoice_list_model.h
    ${dir}/presentation/invoice_list_model.cpp
    ${dir}/presentation/invoices_state.h
    ${dir}/presentation/invoices_state.cpp
    ${dir}/presentation/invoices_controller.h
    ${dir}/presentation/invoices_controller.cpp
)

list(APPEND APP_QML_TYPE_DIRS ${dir}/presentation)

list(APPEND APP_QML_FILES
    ${dir}/presentation/InvoiceCard.qml
    ${dir}/presentation/InvoiceMonthSelector.qml
    ${dir}/presentation/InvoicePdfView.qml
    ${dir}/presentation/InvoicePreview.qml
    ${dir}/presentation/InvoicesList.qml
    ${dir}/presentation/InvoicesNavigationLayer.qml
    ${dir}/presentation/InvoicesPageShimmer.qml
)

# qmllint 6.4 fails on the QtQuick.Pdf module's own duplicate PdfStyle; only this file imports it.
set_source_files_properties(${dir}/presentation/InvoicePdfView.qml PROPERTIES
    QT_QML_SKIP_QMLLINT TRUE)
