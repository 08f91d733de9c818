import QtQuick
import QtQuick.Layouts
import Tavrix

// Above a list of transactions: the payment-type filters with the month's counts, the count of
// what the list shows, the day filter and, for subscriptions, the search. Controlled: every
// choice goes up as a request, and the values come back down.
Item {
    id: root

    property salesCounts counts
    property int shownCount: 0
    property int selectedFilter: SalesController.All
    property list<string> days
    property string dayFilter
    property bool showsOther: false
    property bool showsSearch: false
    property string searchText

    signal filterRequested(int filter)
    signal dayRequested(string day)
    signal searchEdited(string text)

    //% "All days"
    readonly property string allDaysLabel: qsTrId("all_days")

    // "All days" above the month's days.
    function dayItems(monthDays: list<string>): list<string> {
        const items = [root.allDaysLabel];
        for (let i = 0; i < monthDays.length; ++i)
            items.push(monthDays[i]);
        return items;
    }

    implicitHeight: layout.implicitHeight

    ColumnLayout {
        id: layout

        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Theme.spacingL

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingL

            Column {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                spacing: Theme.spacingM

                Text {
                    color: Theme.text
                    font: Theme.titleMediumStrong
                    //% "Transactions"
                    text: qsTrId("transactions")
                }

                Flow {
                    spacing: Theme.spacingM
                    width: parent.width

                    TavrixFilterButton {
                        objectName: "filterAll"
                        //% "All"
                        label: qsTrId("all") + " (" + root.counts.total + ")"
                        selected: root.selectedFilter === SalesController.All
                        onTapRequested: root.filterRequested(SalesController.All)
                    }

                    TavrixFilterButton {
                        objectName: "filterCard"
                        //% "Card"
                        label: qsTrId("card") + " (" + root.counts.card + ")"
                        selected: root.selectedFilter === SalesController.Card
                        onTapRequested: root.filterRequested(SalesController.Card)

                        leading: Component {
                            TavrixIcon {
                                picture: TavrixIcons.cardIcon(18, 18)
                            }
                        }
                    }

                    TavrixFilterButton {
                        objectName: "filterCash"
                        //% "Cash"
                        label: qsTrId("cash") + " (" + root.counts.cash + ")"
                        selected: root.selectedFilter === SalesController.Cash
                        onTapRequested: root.filterRequested(SalesController.Cash)

                        leading: Component {
                            TavrixIcon {
                                objectName: "cashFilterIcon"
                                picture: TavrixIcons.cashIcon(18, 18)
                            }
                        }
                    }

                    TavrixFilterButton {
                        objectName: "filterOther"
                        //% "Other"
                        label: qsTrId("other") + " (" + root.counts.other + ")"
                        selected: root.selectedFilter === SalesController.Other
                        visible: root.showsOther
                        onTapRequested: root.filterRequested(SalesController.Other)

                        leading: Component {
                            TavrixIcon {
                                objectName: "otherIcon"
                                picture: TavrixIcons.paymentsIcon(18, 18)
                            }
                        }
                    }
                }
            }

            Column {
                Layout.alignment: Qt.AlignTop | Qt.AlignRight
                spacing: Theme.spacingS

                Text {
                    objectName: "salesCountLine"
                    anchors.right: parent.right
                    color: Theme.muted
                    font: Theme.bodyMedium
                    // "7 of 12 sales", in this order in every language.
                    //% "of"
                    text: root.shownCount + " " + qsTrId("of") + " " + root.counts.total + " " + qsTrId("sales").toLowerCase()
                }

                TavrixDropDown {
                    id: dayFilterBox

                    objectName: "salesDayFilter"
                    items: root.dayItems(root.days)
                    selected: root.dayFilter.length > 0 ? root.dayFilter : root.allDaysLabel
                    // The longest day of the month in the current language shows whole.
                    width: Math.max(200, dayFilterBox.fittingWidth)
                    onSelectRequested: (value, index) => {
                        if (index === 0)
                            root.dayRequested("");
                        else if (value.length > 0)
                            root.dayRequested(value);
                    }
                }
            }
        }

        RegularTextField {
            objectName: "displaySalesSearch"
            Layout.fillWidth: true
            //% "Search by customer or subscription..."
            hint: qsTrId("search_by_customer_or_subscription")
            name: "display_sales_search"
            text: root.searchText
            visible: root.showsSearch
            onEdited: text => root.searchEdited(text)

            suffix: Component {
                TavrixIcon {
                    picture: TavrixIcons.searchIcon(20, 20, Theme.muted)
                }
            }
        }
    }
}
