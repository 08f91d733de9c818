pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tavrix

// The second pane of the home page's middle column: the current gym's plans as cards, for a gym
// that sells several. An administrator who may change plans adds one with the add button and
// edits one by tapping its card.
Item {
    id: root

    readonly property SubscriptionsController controller: Controllers.subscriptions
    readonly property SubscriptionsControllerState plans: root.controller.state
    readonly property bool canEdit: !root.controller.isEditBlocked
    readonly property bool hasMultiple: root.plans.hasMultipleSubscriptions
    // The plan the form opens on; -1 adds a plan. Read once by the form when it is made.
    property int formIndex: -1

    function openForm(index: int): void {
        root.formIndex = index;
        TavrixDialogHandler.showDialogTavrix(root, planForm, {});
    }

    objectName: "plansPane"

    Connections {
        function onUnchangedEditWarningRequested(): void {
            unchangedWarning.open();
        }

        target: root.controller
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingM

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingXl
            Layout.rightMargin: Theme.spacingXl
            Layout.topMargin: Theme.spacingM

            Text {
                Layout.fillWidth: true
                color: Theme.text
                elide: Text.ElideRight
                font: Theme.bodyMedium
                //% "Subscription types"
                text: qsTrId("subscription_types")
            }
            TavrixIconButton {
                objectName: "addPlanButton"
                //% "Add subscription"
                accessibleName: qsTrId("add_subscription")
                picture: TavrixIcons.add()
                visible: root.canEdit && root.hasMultiple
                onTapRequested: root.openForm(-1)
            }
        }

        Text {
            objectName: "noPlansStored"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true
            Layout.maximumWidth: root.width - 2 * Theme.pagePadding
            color: Theme.text
            font: Theme.titleSmall
            horizontalAlignment: Text.AlignHCenter
            //% "You don't have any subscriptions stored.\nCreate a new subscription now.\n"
            text: qsTrId("no_subscriptions_stored").trim()
            verticalAlignment: Text.AlignVCenter
            visible: root.hasMultiple && root.plans.count === 0
            wrapMode: Text.WordWrap
        }

        ListView {
            objectName: "planList"
            Layout.fillHeight: true
            Layout.fillWidth: true
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: root.plans.subscriptionTypes
            spacing: Theme.spacingM
            visible: root.hasMultiple && root.plans.count > 0

            delegate: SubscriptionCard {
                id: card

                isTappable: root.canEdit
                width: ListView.view.width - 2 * Theme.spacingXl
                x: Theme.spacingXl
                onTapRequested: root.openForm(card.index)
            }
        }

        Item {
            Layout.fillHeight: true
            visible: !root.hasMultiple
        }
    }

    Component {
        id: planForm

        AddOrEditSubscription {
            planIndex: root.formIndex
        }
    }

    SimpleAlertDialogWithOneButton {
        id: unchangedWarning

        objectName: "planUnchangedWarning"
        //% "You need to change something in this subscription type in order to edit it."
        text: qsTrId("subscription_type_unchanged")
        //% "Warning"
        title: qsTrId("warning")
    }
}
