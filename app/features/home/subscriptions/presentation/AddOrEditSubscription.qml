pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// The plan form in its dialog: empty to add a plan, filled from the plan at `planIndex` to edit
// or remove it. Its values live in the plans' controller; a field under a box takes part in the
// form's checks only while the box is checked. It closes once its request has ended, unless the
// plan was not stored or removed: then it stays with what was typed, and the error toast shows.
Item {
    id: root

    property int planIndex: -1

    readonly property SubscriptionsController controller: Controllers.subscriptions
    readonly property SubscriptionsControllerState plans: root.controller.state
    readonly property subscriptionForm values: root.plans.form
    readonly property string amountHint: qsTrId("discount_amount_hint").arg(root.plans.currency)

    signal closeRequested
    // The dialog brings the first field the checks refused into sight: the button may lie far
    // below it.
    signal revealFirstErrorRequested(TavrixFormKey form)

    function submit(): void {
        if (formKey.saveAndValidate()) {
            root.controller.onTapAddEditSubscriptionEvent();
            return;
        }
        root.revealFirstErrorRequested(formKey);
    }

    function confirmRemove(): void {
        removeConfirmation.open();
    }

    objectName: "planForm"
    implicitHeight: column.implicitHeight + Theme.spacingXl + Theme.spacingXl

    Component.onCompleted: root.controller.onPrepareSubscriptionFormEvent(root.planIndex)

    Connections {
        function onFormCloseRequested(): void {
            root.closeRequested();
        }

        target: root.controller
    }

    TavrixFormKey {
        id: formKey
    }

    // A text field of the form, shown (and checked) only while `shown`; submitting it checks the
    // whole form.
    component FormField: RegularTextField {
        id: field

        required property int textField
        property bool shown: true

        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingXxl
        Layout.rightMargin: Theme.spacingXxl
        included: field.shown
        // An error that shows while typing would push every field below down, under the
        // pointer that was about to click one of them.
        keepsErrorSpace: true
        surfaceColor: Theme.card
        visible: field.shown
        onEdited: text => Controllers.subscriptions.onFormTextEditedEvent(field.textField, text)
        onSubmitted: field.form.saveAndValidate()
    }

    component FormBox: TavrixCheckBox {
        id: box

        required property int formBox

        Layout.leftMargin: Theme.spacingL
        onToggleRequested: value => Controllers.subscriptions.onFormBoxToggledEvent(box.formBox, value)
    }

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: Theme.spacingXl
        spacing: Theme.spacingM

        FormField {
            form: formKey
            objectName: "planTitleField"
            //% "Title"
            label: qsTrId("title")
            name: "title-subscription"
            text: root.values.title
            textField: SubscriptionFormField.Title
            validator: text => SubscriptionFormChecks.textError(text)
        }
        FormField {
            form: formKey
            objectName: "planPriceField"
            //% "Price"
            label: qsTrId("price")
            name: "price-subscription"
            text: root.values.price
            textField: SubscriptionFormField.Price
            validator: text => SubscriptionFormChecks.priceError(text)
        }
        FormBox {
            id: startHourBox

            objectName: "planStartHourBox"
            checked: root.values.hasRestrictedHourStart
            formBox: SubscriptionFormField.HasRestrictedHourStart
            //% "Restricted start hour"
            label: qsTrId("restricted_start_hour")
        }
        FormField {
            caption: startHourBox
            form: formKey
            objectName: "planStartHourField"
            hint: qsTrId("restricted_start_hour")
            name: "limit-hour-subscription-start"
            shown: root.values.hasRestrictedHourStart
            text: root.values.restrictedHourStart
            textField: SubscriptionFormField.RestrictedHourStart
            validator: text => SubscriptionFormChecks.hourError(text)
        }
        FormBox {
            id: endHourBox

            objectName: "planEndHourBox"
            checked: root.values.hasRestrictedHourEnd
            formBox: SubscriptionFormField.HasRestrictedHourEnd
            //% "Restricted end hour"
            label: qsTrId("restricted_end_hour")
        }
        FormField {
            caption: endHourBox
            form: formKey
            objectName: "planEndHourField"
            hint: qsTrId("restricted_end_hour")
            name: "limit-hour-subscription-end"
            shown: root.values.hasRestrictedHourEnd
            text: root.values.restrictedHourEnd
            textField: SubscriptionFormField.RestrictedHourEnd
            validator: text => SubscriptionFormChecks.hourError(text)
        }
        FormBox {
            id: sessionsBox

            objectName: "planSessionsBox"
            checked: root.values.hasSessionsLimit
            formBox: SubscriptionFormField.HasSessionsLimit
            //% "Number of sessions"
            label: qsTrId("number_of_sessions")
        }
        FormField {
            caption: sessionsBox
            form: formKey
            objectName: "planSessionsField"
            hint: qsTrId("number_of_sessions")
            name: "number-of-sessions-subscription"
            shown: root.values.hasSessionsLimit
            text: root.values.sessions
            textField: SubscriptionFormField.Sessions
            validator: text => SubscriptionFormChecks.sessionsError(text)
        }
        FormBox {
            objectName: "planPeriodBox"
            checked: root.values.hasPeriod
            formBox: SubscriptionFormField.HasPeriod
            //% "Period"
            label: qsTrId("period")
        }
        TavrixDropDown {
            objectName: "planPeriodChoice"
            Layout.fillWidth: true
            items: root.plans.periodNames
            leftPadding: Theme.spacingXxl
            rightPadding: Theme.spacingXxl
            selected: root.plans.selectedPeriod
            topPadding: 0
            visible: root.values.hasPeriod
            onSelectRequested: (value, index) => root.controller.onSelectPeriodEvent(index)
        }
        FormBox {
            id: maxAgeBox

            objectName: "planMaxAgeBox"
            checked: root.values.hasMaxAge
            formBox: SubscriptionFormField.HasMaxAge
            //% "Max age limit"
            label: qsTrId("max_age_limit")
        }
        FormField {
            caption: maxAgeBox
            form: formKey
            objectName: "planMaxAgeField"
            hint: qsTrId("max_age_limit")
            name: "age-limitation-max"
            shown: root.values.hasMaxAge
            text: root.values.maxAge
            textField: SubscriptionFormField.MaxAge
            validator: text => SubscriptionFormChecks.ageError(text)
        }
        FormBox {
            id: minAgeBox

            objectName: "planMinAgeBox"
            checked: root.values.hasMinAge
            formBox: SubscriptionFormField.HasMinAge
            //% "Minimum age limit"
            label: qsTrId("minimum_age_limit")
        }
        FormField {
            caption: minAgeBox
            form: formKey
            objectName: "planMinAgeField"
            hint: qsTrId("minimum_age_limit")
            name: "age-limitation-min"
            shown: root.values.hasMinAge
            text: root.values.minAge
            textField: SubscriptionFormField.MinAge
            validator: text => SubscriptionFormChecks.ageError(text)
        }
        FormBox {
            objectName: "planPartnerBox"
            checked: root.values.requirePartner
            formBox: SubscriptionFormField.RequirePartner
            //% "Require partner"
            label: qsTrId("require_partner")
        }
        FormBox {
            objectName: "planChildBox"
            checked: root.values.requireChild
            formBox: SubscriptionFormField.RequireChild
            //% "Require child"
            label: qsTrId("require_child")
        }
        FormBox {
            objectName: "planGeneralAccessBox"
            checked: root.values.disableGeneralAccess
            formBox: SubscriptionFormField.DisableGeneralAccess
            //% "Disable general access"
            label: qsTrId("disable_general_access")
        }
        FormBox {
            objectName: "planRecurringPaymentBox"
            checked: root.values.hasRecurringPayment
            formBox: SubscriptionFormField.HasRecurringPayment
            //% "Enable recurring on card payments"
            label: qsTrId("enable_recurring_on_card_payments")
        }
        FormBox {
            id: levelTwoBox

            objectName: "planLevelTwoBox"
            checked: root.values.hasLevelTwoAccess
            formBox: SubscriptionFormField.HasLevelTwoAccess
            //% "Level two of access"
            label: qsTrId("level_two_of_access")
        }
        FormField {
            caption: levelTwoBox
            form: formKey
            objectName: "planLevelTwoTitleField"
            //% "Sauna Access"
            hint: qsTrId("sauna_access_hint")
            name: "level-two-access-title"
            shown: root.values.hasLevelTwoAccess
            text: root.values.levelTwoAccessTitle
            textField: SubscriptionFormField.LevelTwoAccessTitle
            validator: text => SubscriptionFormChecks.textError(text)
        }
        FormField {
            caption: levelTwoBox
            form: formKey
            objectName: "planLevelTwoCodeField"
            //% "S1A001"
            hint: qsTrId("level_two_access_code_hint")
            name: "level-two-access-code"
            shown: root.values.hasLevelTwoAccess
            text: root.values.levelTwoAccessCode
            textField: SubscriptionFormField.LevelTwoAccessCode
            validator: text => SubscriptionFormChecks.textError(text)
        }
        FormBox {
            id: classicDiscountBox

            objectName: "planClassicDiscountBox"
            checked: root.values.hasClassicDiscount
            formBox: SubscriptionFormField.HasClassicDiscount
            //% "Classic discount"
            label: qsTrId("classic_discount")
            visible: !root.values.hasClassicRecurringDiscount
        }
        FormField {
            caption: classicDiscountBox
            form: formKey
            objectName: "planClassicDiscountField"
            hint: root.amountHint
            name: "classic-discount-field"
            shown: root.values.hasClassicDiscount
            text: root.values.classicDiscount
            textField: SubscriptionFormField.ClassicDiscount
            validator: text => SubscriptionFormChecks.discountError(text, root.values.price)
        }
        FormBox {
            id: recurringDiscountBox

            objectName: "planRecurringDiscountBox"
            checked: root.values.hasClassicRecurringDiscount
            formBox: SubscriptionFormField.HasClassicRecurringDiscount
            //% "Classic recurring"
            label: qsTrId("classic_recurring")
            visible: !root.values.hasClassicDiscount
        }
        Text {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingXxl
            Layout.rightMargin: Theme.spacingXxl
            color: Theme.error
            font: Theme.bodySmall
            //% "Note that this discount will be applied only once after the payment period is fulfilled."
            text: "*" + qsTrId("discount_applied_once_note")
            visible: root.values.hasClassicRecurringDiscount
            wrapMode: Text.WordWrap
        }
        Text {
            Layout.leftMargin: Theme.spacingXxl
            color: Theme.text
            font: Theme.font(Theme.titleSmall.pixelSize, 600)
            //% "Apply after this period"
            text: qsTrId("apply_after_this_period")
            visible: root.values.hasClassicRecurringDiscount
        }
        TavrixDropDown {
            objectName: "planRecurringPeriodChoice"
            Layout.fillWidth: true
            items: root.plans.recurringPeriodNames
            leftPadding: Theme.spacingXxl
            rightPadding: Theme.spacingXxl
            selected: root.plans.selectedRecurringPeriod
            topPadding: 0
            visible: root.values.hasClassicRecurringDiscount
            onSelectRequested: (value, index) => root.controller.onSelectRecurringPeriodEvent(index)
        }
        FormField {
            caption: recurringDiscountBox
            form: formKey
            objectName: "planRecurringDiscountField"
            hint: root.amountHint
            name: "classic-recurring-discount-field"
            shown: root.values.hasClassicRecurringDiscount
            text: root.values.classicRecurringDiscount
            textField: SubscriptionFormField.ClassicRecurringDiscount
            validator: text => SubscriptionFormChecks.discountError(text, root.values.price)
        }
        FormBox {
            objectName: "planOnlyThisGymBox"
            checked: root.values.isSubscriptionOnlyForThisGym
            formBox: SubscriptionFormField.IsSubscriptionOnlyForThisGym
            //% "Enable subscription only for this gym"
            label: qsTrId("enable_subscription_only_for_this_gym")
        }

        // The buttons share the dialog's width, each at most 256 wide, inside the same margins
        // as the fields: a narrow dialog neither puts them on its edge nor under its scroll bar.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingXxl
            Layout.rightMargin: Theme.spacingXxl
            Layout.topMargin: Theme.spacingM
            spacing: Theme.spacingM

            Item {
                Layout.fillWidth: true
            }
            TavrixPrimaryButton {
                objectName: "planSubmitButton"
                Layout.fillWidth: true
                Layout.maximumWidth: 256
                Layout.preferredHeight: Theme.buttonHeight
                Layout.preferredWidth: 256
                kind: PrimaryButtonType.Focus
                //% "Edit"
                label: root.plans.isEditing ? qsTrId("edit") : qsTrId("add_subscription")
                loading: root.plans.isSaving
                onTapRequested: root.submit()
            }
            TavrixPrimaryButton {
                objectName: "planRemoveButton"
                Layout.fillWidth: true
                Layout.maximumWidth: 256
                Layout.preferredHeight: Theme.buttonHeight
                Layout.preferredWidth: 256
                kind: PrimaryButtonType.Unfocus
                //% "Remove"
                label: qsTrId("remove")
                loading: root.plans.isRemoving
                visible: root.plans.isEditing
                onTapRequested: root.confirmRemove()
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    SimpleAlertDialogWithTwoButtons {
        id: removeConfirmation

        objectName: "removePlanConfirmation"
        //% "Cancel"
        cancelText: qsTrId("cancel")
        //% "Continue"
        confirmText: qsTrId("continue")
        confirmTextColor: Theme.dangerText
        kind: ModalTypes.Warning
        //% "Are you sure you want to delete this subscription type?"
        text: qsTrId("delete_subscription_type_confirmation")
        //% "Warning"
        title: qsTrId("warning")
        onConfirmTapped: {
            removeConfirmation.close();
            root.controller.onTapRemoveSubscriptionEvent();
        }
    }
}
