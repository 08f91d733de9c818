import QtQuick
import QtQuick.Layouts
import Tavrix

// Page 0 of the dashboard: the members present, the panel buttons and the invitation on the
// left; the news, the subscription plans or the access history by day in the middle; today's
// check-ins on the right. Placeholders stand for all three until the home streams have started.
Rectangle {
    id: root

    readonly property HomeController controller: Controllers.home
    // Whether the columns show their placeholders: while the home's streams start, and, when the
    // columns were made with them while the dashboard was built ahead of its opening (a slice at
    // a time between frames), until that build is over. No loader lets go of its item while an
    // incubation around it still runs: that is what the one start seen to crash, in Qt 6.4's
    // item destructor, was doing.
    readonly property bool isLoading: root.controller.state.isLoading || root.keepsPlaceholders
    // True while the home's streams start. While a build ahead goes on, the binding below is
    // off once they have started and the value stays as it was: true for columns made with their
    // placeholders, false for columns made with the panels. A Binding takes effect only once the
    // whole tree it stands in is complete, which for a page built ahead is the end of that build:
    // until then this property's own binding gives the same value.
    property bool keepsPlaceholders: root.controller.state.isLoading || TavrixNavigator.isBuildingAhead
    readonly property int selectedDetails: root.controller.state.selectedDetails

    objectName: "homeContent"
    color: Theme.page

    Binding on keepsPlaceholders {
        restoreMode: Binding.RestoreNone
        value: root.controller.state.isLoading || TavrixNavigator.isBuildingAhead
        when: root.controller.state.isLoading || !TavrixNavigator.isBuildingAhead
    }

    RowLayout {
        id: columns

        anchors.fill: parent
        anchors.margins: Theme.pagePadding
        spacing: Theme.sectionSpacing

        // Narrower in a small window, so that the middle and the right column keep their cards'
        // words and times whole.
        Loader {
            objectName: "homeLeftColumn"
            Layout.alignment: Qt.AlignTop
            Layout.fillHeight: true
            Layout.preferredWidth: HomeLayout.leftColumnWidth(columns.width, Theme.sidePanelWidth, columns.spacing)
            sourceComponent: root.isLoading ? leftPlaceholder : leftPanel
        }

        Loader {
            objectName: "homeMiddleColumn"
            Layout.alignment: Qt.AlignTop
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.maximumWidth: Theme.paneMaxWidth
            // The middle and the right column share the width the left one leaves.
            Layout.preferredWidth: Theme.paneMaxWidth
            sourceComponent: {
                if (root.selectedDetails === 2)
                    return root.isLoading ? accessHistoryPlaceholder : accessHistory;
                if (root.selectedDetails === 1)
                    return root.isLoading ? plansPlaceholder : plansPane;
                return root.isLoading ? newsPlaceholder : newsPane;
            }
        }

        SubFeaturePresentationContainer {
            objectName: "homeRightColumn"
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            Layout.maximumWidth: Theme.paneMaxWidth
            Layout.preferredWidth: Theme.paneMaxWidth
            loading: root.isLoading
            content: Component {
                LogisticsPage {}
            }
            loadingView: Component {
                LogisticsPageShimmer {}
            }
        }
    }

    Component {
        id: leftPanel

        HomeLeftPanel {}
    }

    Component {
        id: leftPlaceholder

        HomeLeftPanelShimmer {}
    }

    Component {
        id: accessHistory

        AccessHistoryPage {}
    }

    Component {
        id: accessHistoryPlaceholder

        AccessHistoryPageShimmer {}
    }

    Component {
        id: newsPane

        NewsPage {}
    }

    Component {
        id: newsPlaceholder

        NewsPageShimmer {}
    }

    Component {
        id: plansPane

        SubscriptionsPage {}
    }

    Component {
        id: plansPlaceholder

        SubscriptionsPageShimmer {}
    }
}
