pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Shapes
import Tavrix

// The kit's pie: a ring of sections around an open centre, sizes in logical pixels. Each
// section has a `label`, a `value` and a `color` (pieChartSection values or plain objects); the
// first starts at twelve o'clock and they follow clockwise. Controlled: the owner sets
// `highlightedIndex`; pointing at or pressing a section asks for it through `highlightRequested`
// (-1 when the pointer leaves the sections or lets go). The highlighted section reaches out to
// `highlightedRingWidth` and is labelled in the highlighted style.
Item {
    id: root

    property var sections: []
    // The width of the ring.
    property real ringWidth: 50
    // The ring of the highlighted section; wider than `ringWidth` raises that section.
    property real highlightedRingWidth: root.ringWidth
    // The radius of the open centre; negative: as large as the box allows around the ring.
    property real holeRadius: -1
    // The width of the gap between neighbouring sections; what lies behind the chart shows in it.
    property real sectionSpace: 2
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
    readonly property real room: Math.max(0, Math.min(root.width, root.height))
    readonly property real raise: Math.max(0, root.highlightedRingWidth - root.ringWidth)
    readonly property real outerRadius: root.holeRadius < 0 ? Math.max(0, root.room / 2 - root.raise) : Math.min(Math.max(0, root.room / 2 - root.raise), root.holeRadius + root.ringWidth)
    readonly property real innerRadius: Math.max(0, root.holeRadius < 0 ? root.outerRadius - root.ringWidth : Math.min(root.holeRadius, root.outerRadius))
    // A lone section has no neighbour to keep apart from, and a gap would notch its ring.
    readonly property real effectiveSpace: root.sections && root.sections.length > 1 ? root.sectionSpace : 0
    // The sections as drawn, in order: `start` and `sweep` in degrees clockwise from twelve
    // o'clock, the `value` they were drawn for, `label`, `color`, and whether the section is
    // `raised` with its `outerRadius`.
    readonly property var drawnSections: root.layOut(root.sections, root.highlightedIndex, root.outerRadius, root.raise)
    readonly property bool animates: root.hasDrawn && root.animationDuration > 0
    // The section under the pointer, as last asked for; -1 for none.
    property int pointedIndex: -1

    signal highlightRequested(int index)

    function layOut(sections: var, highlighted: int, outer: real, raise: real): var {
        const count = sections ? sections.length : 0;
        const values = [];
        let total = 0;
        for (let i = 0; i < count; ++i) {
            const value = Math.max(0, Number(sections[i].value) || 0);
            values.push(value);
            total += value;
        }
        const drawn = [];
        let start = 0;
        for (let i = 0; i < count; ++i) {
            const section = sections[i];
            const sweep = total > 0 ? 360 * values[i] / total : 0;
            const raised = i === highlighted;
            drawn.push({
                "start": start,
                "sweep": sweep,
                "value": values[i],
                "label": section.label === undefined ? "" : String(section.label),
                "color": typeof section.color === "string" ? Qt.color(section.color) : section.color,
                "raised": raised && raise > 0,
                "outerRadius": raised ? outer + raise : outer
            });
            start += sweep;
        }
        return drawn;
    }

    // The point `radius` from the centre in the direction `degrees` clockwise from twelve o'clock.
    function pointAt(radius: real, degrees: real): point {
        const angle = degrees * Math.PI / 180;
        return Qt.point(root.width / 2 + radius * Math.sin(angle), root.height / 2 - radius * Math.cos(angle));
    }

    function svgPoint(radius: real, degrees: real): string {
        const p = root.pointAt(radius, degrees);
        return p.x.toFixed(3) + " " + p.y.toFixed(3);
    }

    // Number(...) around a typed parameter before a method call: qmllint 6.4 crashes on a method
    // called on a typed parameter itself.
    function circlePath(radius: real): string {
        const r = Number(radius).toFixed(3);
        return "M " + root.svgPoint(radius, 0) + " A " + r + " " + r + " 0 1 1 " + root.svgPoint(radius, 180) + " A " + r + " " + r + " 0 1 1 " + root.svgPoint(radius, 0) + " Z ";
    }

    // The outline of a section from `start` over `sweep` degrees between the two radii. Its sides
    // run parallel to the section's edges, `space` / 2 inside them, so the gap between two
    // sections is equally wide from the hole to the rim.
    function sectionPath(start: real, sweep: real, inner: real, outer: real, space: real): string {
        if (sweep <= 0 || outer <= 0 || outer <= inner)
            return "";
        if (sweep >= 359.999)
            return root.circlePath(outer) + (inner > 0 ? root.circlePath(inner) : "");
        const half = space / 2;
        const toDegrees = 180 / Math.PI;
        const outerInset = half > 0 ? Math.asin(Math.min(1, half / outer)) * toDegrees : 0;
        if (2 * outerInset >= sweep)
            return "";
        const r = Number(outer).toFixed(3);
        let path = "M " + root.svgPoint(outer, start + outerInset) + " A " + r + " " + r + " 0 " + (sweep - 2 * outerInset > 180 ? 1 : 0) + " 1 " + root.svgPoint(outer, start + sweep - outerInset);
        const innerInset = inner > half ? (half > 0 ? Math.asin(half / inner) * toDegrees : 0) : sweep;
        if (2 * innerInset < sweep) {
            const ri = Number(inner).toFixed(3);
            path += " L " + root.svgPoint(inner, start + sweep - innerInset) + " A " + ri + " " + ri + " 0 " + (sweep - 2 * innerInset > 180 ? 1 : 0) + " 0 " + root.svgPoint(inner, start + innerInset);
        } else {
            // The sides meet before the hole: at the point where both lie `half` from the edges.
            const apex = sweep < 180 ? Math.min(outer, half / Math.sin(sweep / 2 / toDegrees)) : 0;
            path += " L " + root.svgPoint(apex, start + sweep / 2);
        }
        return path + " Z";
    }

    // The section under (`x`, `y`) of this item; -1 for none.
    function sectionAt(x: real, y: real): int {
        const dx = x - root.width / 2;
        const dy = y - root.height / 2;
        const radius = Math.sqrt(dx * dx + dy * dy);
        if (radius < root.innerRadius)
            return -1;
        let degrees = Math.atan2(dx, -dy) * 180 / Math.PI;
        if (degrees < 0)
            degrees += 360;
        const drawn = root.drawnSections;
        for (let i = 0; i < drawn.length; ++i) {
            const section = drawn[i];
            if (section.sweep > 0 && degrees >= section.start && degrees < section.start + section.sweep)
                return radius <= section.outerRadius ? i : -1;
        }
        return -1;
    }

    function point(index: int): void {
        if (index === root.pointedIndex)
            return;
        root.pointedIndex = index;
        root.highlightRequested(index);
    }

    implicitWidth: 240
    implicitHeight: 240
    Accessible.role: Accessible.Chart

    onDrawnSectionsChanged: {
        if (!root.hasDrawn && root.drawnSections.length > 0 && root.room > 0)
            Qt.callLater(() => root.hasDrawn = true);
    }

    Item {
        id: ring

        anchors.fill: parent
        // Drawn once into a multisampled layer: smooth edges without antialiasing each path.
        // The software renderer does not multisample and draws paths smooth by itself; there
        // Qt 6.4's layer only keeps a copy, which it at times fails to draw again when a section
        // moves, leaving the ring at an old size.
        layer.enabled: ring.GraphicsInfo.api !== GraphicsInfo.Software
        layer.samples: 4

        Repeater {
            id: sectionRepeater

            model: root.drawnSections.length

            Shape {
                id: sectionShape

                required property int index
                readonly property var drawn: root.drawnSections[sectionShape.index] ?? null
                property real start: sectionShape.drawn ? sectionShape.drawn.start : 0
                property real sweep: sectionShape.drawn ? sectionShape.drawn.sweep : 0
                property real outer: sectionShape.drawn ? sectionShape.drawn.outerRadius : 0

                anchors.fill: parent
                antialiasing: true
                z: sectionShape.drawn && sectionShape.drawn.raised ? 1 : 0

                Behavior on start {
                    enabled: root.animates

                    NumberAnimation {
                        duration: root.animationDuration
                        easing.type: Easing.Linear
                    }
                }
                Behavior on sweep {
                    enabled: root.animates

                    NumberAnimation {
                        duration: root.animationDuration
                        easing.type: Easing.Linear
                    }
                }
                Behavior on outer {
                    enabled: root.animates

                    NumberAnimation {
                        duration: root.animationDuration
                        easing.type: Easing.Linear
                    }
                }

                ShapePath {
                    fillColor: sectionShape.drawn ? sectionShape.drawn.color : "transparent"
                    fillRule: ShapePath.OddEvenFill
                    strokeColor: "transparent"
                    strokeWidth: -1

                    PathSvg {
                        path: root.sectionPath(sectionShape.start, sectionShape.sweep, root.innerRadius, sectionShape.outer, root.effectiveSpace)
                    }
                }
            }
        }
    }

    // The labels, above every section: a raised section's label may reach over its neighbours.
    Repeater {
        model: root.drawnSections.length

        Text {
            id: label

            required property int index
            readonly property var drawn: root.drawnSections[label.index] ?? null
            readonly property bool highlighted: label.index === root.highlightedIndex
            // In the middle of the section's ring, half way round it.
            readonly property point centre: label.drawn ? root.pointAt((root.innerRadius + label.drawn.outerRadius) / 2, label.drawn.start + label.drawn.sweep / 2) : Qt.point(0, 0)

            objectName: "pieLabel"
            color: label.highlighted ? root.highlightedLabelColor : root.labelColor
            font: label.highlighted ? root.highlightedLabelFont : root.labelFont
            horizontalAlignment: Text.AlignHCenter
            text: label.drawn ? label.drawn.label : ""
            visible: label.text.length > 0 && label.drawn.sweep > 0
            x: label.centre.x - label.width / 2
            y: label.centre.y - label.height / 2
            z: label.highlighted ? 1 : 0
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true

        // Entering tells no position of its own: the pointer may come in straight onto a section.
        onEntered: root.point(root.sectionAt(mouseX, mouseY))
        onPositionChanged: mouse => root.point(root.sectionAt(mouse.x, mouse.y))
        onExited: root.point(-1)
        onPressed: mouse => {
            const index = root.sectionAt(mouse.x, mouse.y);
            // Beside the sections the press is left to what lies under the chart.
            mouse.accepted = index >= 0;
            root.pointedIndex = -2;
            root.point(index);
        }
        onReleased: root.point(-1)
        onCanceled: root.point(-1)
    }
}
