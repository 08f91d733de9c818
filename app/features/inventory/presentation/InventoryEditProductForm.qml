import QtQuick
import QtQuick.Layouts
import Tavrix

// The form that edits the selected product: name, price, VAT group and stock start from the
// stored values; "Update" stores what differs, "Cancel" returns to the add form, and the bin
// asks before it removes the product. Tapping another product fills the form with that one.
Rectangle {
    id: root

    readonly property InventoryController controller: Controllers.inventory
    readonly property InventoryState inventory: root.controller ? root.controller.state : null
    // The form's own stock, apart from the add form's.
    property int quantity: 0
    // The product whose values the form was filled with.
    property string filledId: ""

    function fill(): void {
        if (!root.inventory)
            return;
        root.filledId = root.inventory.selectedProductId;
        nameField.text = root.inventory.selectedProductName;
        priceField.text = root.inventory.selectedProductPriceText;
        root.quantity = root.inventory.selectedProductQuantity;
        stepper.text = String(root.quantity);
        form.resetErrors();
        pane.scroller.contentY = pane.scroller.originY;
    }

    // The same product with the stock as stored now (a count was refused): the other entries
    // stay as typed.
    function showStoredStock(): void {
        root.quantity = root.inventory.selectedProductQuantity;
        stepper.text = String(root.quantity);
    }

    objectName: "editProductForm"
    color: Theme.card
    implicitHeight: pane.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius

    Component.onCompleted: root.fill()

    Connections {
        // Another product: its values replace what was typed. The same product selected again
        // keeps the entries (its VAT group goes back to the stored one in the controller).
        function onSelectedProductChanged(): void {
            if (root.inventory.selectedProductId === root.filledId)
                root.showStoredStock();
            else
                root.fill();
        }

        target: root.inventory
    }

    TavrixFormKey {
        id: form
    }

    // "Update" and what answers it stay in view under the fields, however far they are
    // scrolled: a refused count is told beside the button that was pressed.
    TavrixScrollingPane {
        id: pane

        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        bodySpacing: Theme.spacingM
        footerSpacing: Theme.spacingM
        footer: [
            Text {
                objectName: "stockChangedMessage"
                Layout.fillWidth: true
                color: Theme.error
                font: Theme.errorFont
                //% "The stock changed at another desk: it is now %1. Check the count and save again."
                text: qsTrId("stock_changed_at_another_desk").arg(root.inventory ? root.inventory.changedStock : 0)
                visible: root.inventory !== null && root.inventory.changedStock >= 0
                wrapMode: Text.Wrap
            },
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingS
                spacing: Theme.spacingM
                TavrixPrimaryButton {
                    objectName: "cancelEditButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 52
                    kind: PrimaryButtonType.Unfocus
                    //% "Cancel"
                    label: qsTrId("cancel")
                    onTapRequested: root.controller.onClearSelectedProduct()
                }

                TavrixPrimaryButton {
                    objectName: "updateProductButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 52
                    kind: PrimaryButtonType.Focus
                    //% "Update"
                    label: qsTrId("update_text")
                    loading: root.inventory !== null && root.inventory.isUpdating
                    onTapRequested: {
                        if (form.saveAndValidate())
                            root.controller.onEditProductEvent(nameField.text, priceField.text, root.quantity);
                    }
                }
            }
        ]

        RowLayout {
            Layout.fillWidth: true

            Text {
                Layout.fillWidth: true
                color: Theme.text
                font: Theme.headlineMedium
                //% "Edit Product"
                text: qsTrId("edit_product_title")
            }

            TavrixIconButton {
                objectName: "removeProductButton"
                //% "Remove"
                accessibleName: qsTrId("remove")
                picture: TavrixIcons.binIcon()
                onTapRequested: removal.open()
            }
        }

        TextFieldLabel {
            //% "Product name"
            text: qsTrId("product_name").toUpperCase()
        }

        RegularTextField {
            id: nameField

            objectName: "editProductName"
            Layout.fillWidth: true
            form: form
            hint: root.inventory ? root.inventory.selectedProductName : ""
            name: "inventory_edit_product_name"
            validator: FormValidators.required()
        }

        TextFieldLabel {
            //% "Price"
            text: qsTrId("price").toUpperCase()
        }

        RegularTextField {
            id: priceField

            objectName: "editProductPrice"
            Layout.fillWidth: true
            form: form
            //% "55"
            hint: qsTrId("inventory_product_price_hint")
            name: "inventory_edit_product_price"
            validator: text => text.trim().length === 0 ? FormValidators.required().validate(text) : InventoryPageRules.priceError(text)
        }

        TextFieldLabel {
            //% "VAT group"
            text: qsTrId("vat_group").toUpperCase()
        }

        TavrixDropDown {
            objectName: "editProductVatGroup"
            Layout.fillWidth: true
            bottomPadding: 0
            items: root.controller ? root.controller.vatGroupLabels : []
            leftPadding: 0
            rightPadding: 0
            selected: InventoryPageRules.getVatGroupLabel(root.inventory ? root.inventory.editProductVatGroup : 5, InterfaceLanguage.code)
            topPadding: 0
            onSelectRequested: value => root.controller.onSetEditProductVatGroup(InventoryPageRules.getVatGroupValue(value))
        }

        TextFieldLabel {
            //% "Quantity"
            text: qsTrId("quantity").toUpperCase()
        }

        TavrixNumberStepper {
            id: stepper

            objectName: "editProductQuantity"
            Layout.fillWidth: true
            canIncrement: root.quantity < InventoryPageRules.maxQuantity
            form: form
            name: "inventory_edit_product_quantity"
            validator: text => InventoryPageRules.quantityError(text)
            value: root.quantity
            onDecrementRequested: {
                root.quantity = Math.max(0, root.quantity - 1);
                stepper.text = String(root.quantity);
            }
            onEdited: typed => {
                const value = InventoryPageRules.quantityFromText(typed);
                // A number out of range stays as typed, with its error, and is not taken.
                if (value < 0)
                    return;
                root.quantity = value;
                if (typed !== String(root.quantity))
                    stepper.text = String(root.quantity);
            }
            onIncrementRequested: {
                root.quantity = root.quantity + 1;
                stepper.text = String(root.quantity);
            }
        }
    }

    SimpleAlertDialogWithTwoButtons {
        id: removal

        objectName: "removeProductDialog"
        //% "Cancel"
        cancelText: qsTrId("cancel")
        //% "Remove"
        confirmText: qsTrId("remove")
        confirmTextColor: Theme.dangerText
        kind: ModalTypes.Warning
        //% "Are you sure you want to delete this product?"
        text: qsTrId("delete_product_confirmation")
        //% "Warning"
        title: qsTrId("warning")
        onConfirmTapped: root.controller.onRemoveProductEvent()

        Connections {
            // The store has removed the product: the dialog goes; a failure keeps it open.
            function onProductRemoved(): void {
                removal.close();
            }

            target: root.controller
        }
    }
}
