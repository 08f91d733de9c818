import QtQuick
import QtQuick.Layouts
import Tavrix

// Page 0 of the dashboard: the members present, the panel buttons and the invitation on the
// left; the news, the subscription plans or the access history by day in the middle; today's
// check-ins on the right. Placeholders stand for all three until the home streams have started.
Rectangle {
    id: root

    readonly property HomeController controller: Controllers.home
    readonly property bool isLoading: root.controller.state.isLoading
    readonly property int selectedDetails: root.controller.state.selectedDetails

    objectName: "homeContent"
    color: Theme.page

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
