pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tavrix

// Chooses one text out of `items`. Shows `selected` as the caller holds it; a choice asks for it
// through `selectRequested`, with its index in `items`, and changes nothing itself.
Item {
    id: root

    property list<string> items
    property string selected
    property real leftPadding: 22
    property real topPadding: 16
    property real rightPadding: 22
    property real bottomPadding: 16
    // Corner radius of the opened menu; negative keeps the style's own.
    property real menuBorderRadius: -1
    // The width at which the longest of `items` shows whole, paddings and chevron included; a
    // caller that sizes the box to its items (texts that change with the language) sets its
    // width to at least this.
    readonly property real fittingWidth: {
        let widest = 0;
        for (const item of root.items)
            widest = Math.max(widest, itemMetrics.advanceWidth(item));
        // Two pixels to spare for the text's rounding as it is laid out.
        return Math.ceil(widest) + 2 + combo.leftPadding + combo.rightPadding + root.leftPadding + root.rightPadding;
    }

    signal selectRequested(string value, int index)

    implicitWidth: 240 + root.leftPadding + root.rightPadding
    implicitHeight: 52 + root.topPadding + root.bottomPadding

    FontMetrics {
        id: itemMetrics

        font: Theme.displayMedium
    }

    ComboBox {
        id: combo

        x: root.leftPadding
        y: root.topPadding
        width: root.width - root.leftPadding - root.rightPadding
        height: 52
        model: root.items
        currentIndex: root.items.indexOf(root.selected)
        font: Theme.displayMedium
        hoverEnabled: true
        Accessible.name: root.selected
        displayText: root.selected
        // The box's own paddings keep the text clear of its edge and of the chevron. The Basic
        // style (Qt 6.4) reserves the chevron's width in the box's right padding already, so
        // paddings on the text itself counted the chevron twice and cut texts that fit.
        leftPadding: 16
        rightPadding: combo.indicator.width + 14 + 8

        onActivated: function (index) {
            const chosen = root.items[index];
            // The box follows the caller's value, not the click.
            combo.currentIndex = Qt.binding(() => root.items.indexOf(root.selected));
            root.selectRequested(chosen, index);
        }

        background: Rectangle {
            radius: Theme.fieldRadius
            color: "transparent"
            border.width: Theme.borderWidth
            border.color: Theme.thinBorder
        }

        contentItem: Text {
            text: combo.displayText
            font: Theme.displayMedium
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }

        indicator: KitIcon {
            x: combo.width - width - 14
            y: (combo.height - height) / 2
            file: "kit_chevron_down.svg"
            color: Theme.text
            size: 20
        }

        delegate: ItemDelegate {
            id: entry

            required property string modelData
            required property int index

            width: combo.width
            highlighted: combo.highlightedIndex === entry.index
            text: entry.modelData
            font: Theme.displayMedium
            contentItem: Text {
                text: entry.modelData
                font: Theme.displayMedium
                color: Theme.text
                verticalAlignment: Text.AlignVCenter
            }
            // The row under the mouse or the keys (the chosen one as the menu opens) is tinted
            // with the accent: drawn in the colour of the cards, it looked like a hole through
            // which the form behind showed.
            background: Rectangle {
                color: entry.highlighted ? Qt.tint(Theme.raised, Theme.softAccentStart) : Theme.raised
            }
        }

        popup: Popup {
            y: combo.height + 4
            width: combo.width
            // Room for eight entries (the periods of a plan) without scrolling.
            implicitHeight: Math.min(contentItem.implicitHeight, 400)
            padding: 0
            // The list stays inside the window: where there is no room below the box it opens
            // above it, or is moved and shortened to fit (a box near the bottom of a short
            // window hid its last entries below the window's edge).
            topMargin: Theme.spacingS
            bottomMargin: Theme.spacingS

            contentItem: ListView {
                clip: true
                implicitHeight: contentHeight
                model: combo.popup.visible ? combo.delegateModel : null
                currentIndex: combo.highlightedIndex
            }

            background: Rectangle {
                color: Theme.raised
                radius: root.menuBorderRadius >= 0 ? root.menuBorderRadius : 4
            }
        }
    }
}
