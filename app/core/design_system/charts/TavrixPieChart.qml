import QtQuick
import QtCharts
import Tavrix

// The kit's pie: a ring of sections around an open centre, sizes in logical pixels. Each
// section has a `label`, a `value` and a `color` (pieChartSection values or plain objects).
// Controlled: the owner sets `highlightedIndex`; pointing at or pressing a section asks for it
// through `highlightRequested` (-1 when the pointer leaves or lets go).
Item {
    id: root

    property var sections: []
    // The width of the ring.
    property real ringWidth: 50
    // The ring of the highlighted section; wider than `ringWidth` raises that section.
    property real highlightedRingWidth: root.ringWidth
    // The radius of the open centre; negative: as large as the box allows around the ring.
    property real holeRadius: -1
    property real sectionSpace: 2
    // What lies behind the chart: the space between sections is drawn in it.
    property color surfaceColor: Theme.card
    property font labelFont: Theme.bodySmall
    property color labelColor: Theme.page
    property font highlightedLabelFont: root.labelFont
    property color highlightedLabelColor: root.labelColor
    property int highlightedIndex: -1
    // Changes of the sections move linearly over this time; 0 for none. The first sections are
    // drawn at once, not grown from nothing: a page that has its figures shows its pie with them.
    property int animationDuration: 150
    // Whether sections were drawn: from then on their changes move.
    property bool hasDrawn: false

    // The room the chart draws in and the radii that follow from it.
    readonly property real room: Math.max(0, Math.min(chart.plotArea.width, chart.plotArea.height))
    readonly property real raise: Math.max(0, root.highlightedRingWidth - root.ringWidth)
    readonly property real outerRadius: root.holeRadius < 0 ? Math.max(0, root.room / 2 - root.raise) : Math.min(Math.max(0, root.room / 2 - root.raise), root.holeRadius + root.ringWidth)
    readonly property real innerRadius: Math.max(0, root.holeRadius < 0 ? root.outerRadius - root.ringWidth : Math.min(root.holeRadius, root.outerRadius))
    // A lone section has no neighbour to keep apart from, and a border would notch its ring.
    readonly property real effectiveSpace: root.sections && root.sections.length > 1 ? root.sectionSpace : 0
    // The radii relative to the room; half of each section's border lies outside its edge.
    readonly property real relativeSize: root.room > 0 ? Math.min(1, (2 * root.outerRadius - root.effectiveSpace) / root.room) : 0
    readonly property real relativeHoleSize: root.room > 0 ? Math.min(root.relativeSize, (2 * root.innerRadius + root.effectiveSpace) / root.room) : 0
    // The series as it is drawn, for tests.
    readonly property alias series: series

    signal highlightRequested(int index)

    function indexOf(slice: PieSlice): int {
        for (let i = 0; i < series.count; ++i) {
            if (series.at(i) === slice)
                return i;
        }
        return -1;
    }

    // Sections of an unchanged count are updated in place, so the chart moves to the new values
    // instead of being drawn again from nothing.
    function rebuild(): void {
        const wanted = root.sections ? root.sections.length : 0;
        if (series.count !== wanted) {
            series.clear();
            for (let i = 0; i < wanted; ++i)
                series.append("", 0);
        }
        for (let i = 0; i < wanted; ++i) {
            const section = root.sections[i];
            const slice = series.at(i);
            const highlighted = i === root.highlightedIndex;
            slice.value = Math.max(0, Number(section.value) || 0);
            slice.color = section.color;
            slice.label = section.label === undefined ? "" : String(section.label);
            slice.labelVisible = slice.label.length > 0;
            slice.labelPosition = PieSlice.LabelInsideHorizontal;
            slice.labelFont = highlighted ? root.highlightedLabelFont : root.labelFont;
            slice.labelColor = highlighted ? root.highlightedLabelColor : root.labelColor;
            slice.borderColor = root.surfaceColor;
            slice.borderWidth = root.effectiveSpace;
            slice.exploded = highlighted && root.raise > 0;
            slice.explodeDistanceFactor = root.outerRadius > 0 ? root.raise / root.outerRadius : 0;
        }
        if (wanted > 0 && root.room > 0 && !root.hasDrawn)
            Qt.callLater(() => root.hasDrawn = true);
    }

    implicitWidth: 240
    implicitHeight: 240
    Accessible.role: Accessible.Chart

    onSectionsChanged: root.rebuild()
    onHighlightedIndexChanged: root.rebuild()
    onLabelFontChanged: root.rebuild()
    onLabelColorChanged: root.rebuild()
    onSurfaceColorChanged: root.rebuild()
    onEffectiveSpaceChanged: root.rebuild()
    onOuterRadiusChanged: root.rebuild()
    Component.onCompleted: root.rebuild()

    ChartView {
        id: chart

        anchors.fill: parent
        antialiasing: true
        backgroundColor: "transparent"
        plotAreaColor: "transparent"
        backgroundRoundness: 0
        dropShadowEnabled: false
        legend.visible: false
        margins.top: 0
        margins.bottom: 0
        margins.left: 0
        margins.right: 0
        animationOptions: root.animationDuration > 0 && root.hasDrawn ? ChartView.SeriesAnimations : ChartView.NoAnimation
        animationDuration: root.animationDuration
        animationEasingCurve.type: Easing.Linear

        PieSeries {
            id: series

            size: root.relativeSize
            holeSize: root.relativeHoleSize

            onHovered: (slice, state) => root.highlightRequested(state ? root.indexOf(slice) : -1)
            onPressed: slice => root.highlightRequested(root.indexOf(slice))
            onReleased: root.highlightRequested(-1)
        }
    }
}
