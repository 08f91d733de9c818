import QtQuick
import QtQuick.Layouts
import Tavrix

// The form that adds a product: name, price and stock (checked), VAT group and "Add product".
// Made anew each time it is shown, so it starts blank with quantity 0 and no VAT.
Rectangle {
    id: root

    readonly property InventoryController controller: Controllers.inventory
    readonly property InventoryState inventory: root.controller ? root.controller.state : null

    function reset(): void {
        nameField.text = "";
        priceField.text = "";
        quantity.text = "0";
        form.resetErrors();
    }

    objectName: "addProductForm"
    color: Theme.card
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.cardRadius

    Component.onCompleted: {
        if (root.controller) {
            root.controller.onResetAddProductVatGroup();
            root.controller.onResetQuantityCounter();
        }
        root.reset();
    }

    Connections {
        function onProductAdded(): void {
            root.reset();
        }

        target: root.controller
    }

    TavrixFormKey {
        id: form
    }

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.margins: Theme.cardPadding
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: Theme.spacingM
        Text {
            color: Theme.text
            font: Theme.headlineMedium
            //% "Add Product"
            text: qsTrId("add_product_title")
        }

        TextFieldLabel {
            //% "Product name"
            text: qsTrId("product_name").toUpperCase()
        }

        RegularTextField {
            id: nameField

            objectName: "addProductName"
            Layout.fillWidth: true
            form: form
            //% "Pre-Workout - Fruit"
            hint: qsTrId("inventory_product_name_hint")
            name: "inventory_product_name"
            validator: FormValidators.required()
        }

        TextFieldLabel {
            //% "Price"
            text: qsTrId("price").toUpperCase()
        }

        RegularTextField {
            id: priceField

            objectName: "addProductPrice"
            Layout.fillWidth: true
            form: form
            //% "55"
            hint: qsTrId("inventory_product_price_hint")
            name: "inventory_product_price"
            validator: text => text.trim().length === 0 ? FormValidators.required().validate(text) : InventoryPageRules.priceError(text)
        }

        TextFieldLabel {
            //% "VAT group"
            text: qsTrId("vat_group").toUpperCase()
        }

        TavrixDropDown {
            objectName: "addProductVatGroup"
            Layout.fillWidth: true
            bottomPadding: 0
            items: root.controller ? root.controller.vatGroupLabels : []
            leftPadding: 0
            rightPadding: 0
            selected: InventoryPageRules.getVatGroupLabel(root.inventory ? root.inventory.addProductVatGroup : 5, InterfaceLanguage.code)
            topPadding: 0
            onSelectRequested: value => root.controller.onSetAddProductVatGroup(InventoryPageRules.getVatGroupValue(value))
        }

        TextFieldLabel {
            //% "Quantity"
            text: qsTrId("quantity").toUpperCase()
        }

        TavrixNumberStepper {
            id: quantity

            objectName: "addProductQuantity"
            Layout.fillWidth: true
            canIncrement: quantity.value < InventoryPageRules.maxQuantity
            form: form
            name: "inventory_product_quantity"
            validator: text => InventoryPageRules.quantityError(text)
            value: root.inventory ? root.inventory.addProductQuantity : 0
            onDecrementRequested: root.controller.onAddProductQuantityDecrement()
            onEdited: typed => {
                const value = InventoryPageRules.quantityFromText(typed);
                // A number out of range stays as typed, with its error, and is not taken: the
                // product cannot be added until the field holds a stock it can have.
                if (value < 0)
                    return;
                root.controller.onSetAddProductQuantity(value);
                if (typed !== String(value))
                    quantity.text = String(value);
            }
            onIncrementRequested: root.controller.onAddProductQuantityIncrement()
            // The field follows the value the controller holds.
            onValueChanged: {
                if (quantity.text !== String(quantity.value))
                    quantity.text = String(quantity.value);
            }
        }

        TavrixPrimaryButton {
            objectName: "addProductButton"
            Layout.preferredHeight: 52
            Layout.topMargin: Theme.spacingS
            kind: PrimaryButtonType.Focus
            //% "Add product"
            label: qsTrId("add_product")
            loading: root.inventory !== null && root.inventory.isAdding
            // At least 180 wide, wider where the language's words need it.
            showsWholeLabel: true
            onTapRequested: {
                if (form.saveAndValidate())
                    root.controller.onAddProductEvent(nameField.text, priceField.text);
            }
        }
    }
}
