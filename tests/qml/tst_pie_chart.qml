import QtQuick
import QtTest
import Tavrix

// The kit's pie, drawn for real: sections, ring geometry in pixels, highlight and pointing.
Rectangle {
    id: root

    width: 400
    height: 400
    color: "#273244"

    TestCase {
        id: testCase

        name: "PieChart"
        when: windowShown

        Component {
            id: pieComponent

            TavrixPieChart {
                width: 300
                height: 300
                surfaceColor: "#273244"
                animationDuration: 0
            }
        }

        Component {
            id: spyComponent

            SignalSpy {}
        }

        function twoSections(): var {
            return [
                {
                    "label": "75.0%",
                    "value": 3,
                    "color": "#ff0000"
                },
                {
                    "label": "25.0%",
                    "value": 1,
                    "color": "#0000ff"
                }
            ];
        }

        // The colour drawn at `radius` from the centre, in the direction `degrees` clockwise from
        // twelve o'clock.
        function pixelAt(image: var, pie: Item, radius: real, degrees: real): color {
            const angle = degrees * Math.PI / 180;
            const centre = pie.mapToItem(root, pie.width / 2, pie.height / 2);
            return image.pixel(Math.round(centre.x + radius * Math.sin(angle)), Math.round(centre.y - radius * Math.cos(angle)));
        }

        function near(actual: color, expected: color): bool {
            return Math.abs(actual.r - expected.r) < 0.06 && Math.abs(actual.g - expected.g) < 0.06 && Math.abs(actual.b - expected.b) < 0.06;
        }

        function test_sectionsBecomeSlicesInOrder(): void {
            const pie = createTemporaryObject(pieComponent, root, {
                "sections": twoSections()
            });
            compare(pie.series.count, 2);
            compare(pie.series.at(0).value, 3);
            compare(pie.series.at(0).label, "75.0%");
            verify(pie.series.at(0).labelVisible);
            verify(Qt.colorEqual(pie.series.at(1).color, "#0000ff"));

            // A change of values keeps the slices; a change of count makes them again.
            pie.sections = [
                {
                    "label": "",
                    "value": 1,
                    "color": "#00ff00"
                },
                {
                    "label": "x",
                    "value": -4,
                    "color": "#00ff00"
                }
            ];
            compare(pie.series.count, 2);
            verify(!pie.series.at(0).labelVisible);
            compare(pie.series.at(1).value, 0);
            pie.sections = [];
            compare(pie.series.count, 0);
        }

        function test_drawsARingOfTheGivenWidth(): void {
            const pie = createTemporaryObject(pieComponent, root, {
                "sections": twoSections(),
                "ringWidth": 50
            });
            tryVerify(() => pie.room > 0);
            compare(pie.outerRadius, pie.room / 2);
            compare(pie.innerRadius, pie.room / 2 - 50);
            waitForRendering(pie);
            const image = grabImage(root);
            const middle = pie.outerRadius - 25;
            // Three quarters clockwise from twelve o'clock are the first section, then the second
            // (sampled away from the labels in the middle of each).
            verify(near(pixelAt(image, pie, middle, 100), pie.series.at(0).color), "first section at 100°");
            verify(near(pixelAt(image, pie, middle, 290), pie.series.at(1).color), "second section at 290°");
            // The centre is open, and nothing is drawn outside the ring.
            verify(near(pixelAt(image, pie, pie.innerRadius - 8, 100), root.color), "open centre");
            verify(near(pixelAt(image, pie, pie.outerRadius + 6, 100), root.color), "outside");
            // The sections stand apart: the boundary at 270° is the surface colour.
            verify(near(pixelAt(image, pie, middle, 270), root.color), "space between sections");
        }

        function test_fixedHoleAndHighlightedSectionRaised(): void {
            const pie = createTemporaryObject(pieComponent, root, {
                "sections": twoSections(),
                "holeRadius": 40,
                "ringWidth": 56,
                "highlightedRingWidth": 64
            });
            tryVerify(() => pie.room > 0);
            compare(pie.innerRadius, 40);
            compare(pie.outerRadius, 96);
            verify(!pie.series.at(0).exploded);
            pie.highlightedIndex = 1;
            verify(pie.series.at(1).exploded);
            verify(!pie.series.at(0).exploded);
            pie.highlightedIndex = -1;
            verify(!pie.series.at(1).exploded);
        }

        function test_pointingAtASectionAsksForItsHighlight(): void {
            const pie = createTemporaryObject(pieComponent, root, {
                "sections": twoSections()
            });
            const asks = createTemporaryObject(spyComponent, testCase, {
                "target": pie,
                "signalName": "highlightRequested"
            });
            tryVerify(() => pie.room > 0);
            waitForRendering(pie);
            const middle = pie.outerRadius - 25;
            const centreX = pie.width / 2;
            const centreY = pie.height / 2;
            // Into the second section (at 315°), then out of the chart. The chart lays its
            // sections out on its own scene after the first frame, so a pointer resting there
            // before that finds none: like a hand on a mouse, the move comes again a pixel aside
            // until a section answers.
            const pointX = centreX - middle * Math.SQRT1_2;
            const pointY = centreY - middle * Math.SQRT1_2;
            let moves = 0;
            tryVerify(() => {
                mouseMove(pie, pointX + moves++ % 2, pointY);
                return asks.count > 0;
            });
            compare(asks.signalArguments[asks.count - 1][0], 1);
            // The owner decides: the highlight shows only once it is set.
            verify(!pie.series.at(1).exploded);
            mouseMove(pie, 2, 2);
            tryVerify(() => asks.signalArguments[asks.count - 1][0] === -1);
        }
    }
}
