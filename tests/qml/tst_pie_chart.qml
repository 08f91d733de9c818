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

        // The texts of the shown labels, in section order.
        function shownLabels(pie: Item): var {
            const texts = [];
            for (let i = 0; i < pie.children.length; ++i) {
                const child = pie.children[i];
                if (child.objectName === "pieLabel" && child.visible)
                    texts.push(child.text);
            }
            return texts;
        }

        function near(actual: color, expected: color): bool {
            return Math.abs(actual.r - expected.r) < 0.06 && Math.abs(actual.g - expected.g) < 0.06 && Math.abs(actual.b - expected.b) < 0.06;
        }

        function test_sectionsBecomeSlicesInOrder(): void {
            const pie = createTemporaryObject(pieComponent, root, {
                "sections": twoSections()
            });
            compare(pie.drawnSections.length, 2);
            compare(pie.drawnSections[0].value, 3);
            compare(pie.drawnSections[0].start, 0);
            compare(pie.drawnSections[0].sweep, 270);
            compare(pie.drawnSections[1].start, 270);
            compare(pie.drawnSections[0].label, "75.0%");
            verify(Qt.colorEqual(pie.drawnSections[1].color, "#0000ff"));
            compare(shownLabels(pie), ["75.0%", "25.0%"]);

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
            compare(pie.drawnSections.length, 2);
            compare(pie.drawnSections[1].value, 0);
            compare(pie.drawnSections[0].sweep, 360);
            // An empty label and a section of no value show nothing.
            compare(shownLabels(pie), []);
            pie.sections = [];
            compare(pie.drawnSections.length, 0);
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
            verify(near(pixelAt(image, pie, middle, 100), pie.drawnSections[0].color), "first section at 100°");
            verify(near(pixelAt(image, pie, middle, 290), pie.drawnSections[1].color), "second section at 290°");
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
            verify(!pie.drawnSections[0].raised);
            waitForRendering(pie);
            // Between the ring's rim (96) and the raised rim (104): nothing yet.
            verify(near(pixelAt(grabImage(root), pie, 100, 315), root.color), "not raised yet");
            pie.highlightedIndex = 1;
            verify(pie.drawnSections[1].raised);
            compare(pie.drawnSections[1].outerRadius, 104);
            verify(!pie.drawnSections[0].raised);
            waitForRendering(pie);
            let image = grabImage(root);
            verify(near(pixelAt(image, pie, 100, 315), Qt.color("#0000ff")), "raised section reaches out");
            verify(near(pixelAt(image, pie, 100, 135), root.color), "the other stays");
            pie.highlightedIndex = -1;
            verify(!pie.drawnSections[1].raised);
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
            verify(!pie.drawnSections[1].raised);
            mouseMove(pie, 2, 2);
            tryVerify(() => asks.signalArguments[asks.count - 1][0] === -1);
        }

        function test_pressingASectionAsksForItUntilLetGo(): void {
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
            // The first section, at 90°.
            mousePress(pie, pie.width / 2 + middle, pie.height / 2);
            compare(asks.signalArguments[asks.count - 1][0], 0);
            mouseRelease(pie, pie.width / 2 + middle, pie.height / 2);
            compare(asks.signalArguments[asks.count - 1][0], -1);
            // The open centre is no section.
            mousePress(pie, pie.width / 2, pie.height / 2);
            compare(asks.signalArguments[asks.count - 1][0], -1);
            mouseRelease(pie, pie.width / 2, pie.height / 2);
        }

        // A highlighted section keeps a label, in its own style, in the middle of its wider ring.
        function test_highlightedLabelInItsStyle(): void {
            const pie = createTemporaryObject(pieComponent, root, {
                "sections": twoSections(),
                "holeRadius": 40,
                "ringWidth": 56,
                "highlightedRingWidth": 64,
                "labelColor": "#273433",
                "highlightedLabelColor": "#ffffff",
                "highlightedLabelFont": Qt.font({
                    "pixelSize": 16
                }),
                "labelFont": Qt.font({
                    "pixelSize": 14
                })
            });
            tryVerify(() => pie.room > 0);
            pie.sections = [twoSections()[0], {
                    "label": "Morning plan",
                    "value": 1,
                    "color": "#0000ff"
                }];
            pie.highlightedIndex = 1;
            let label = null;
            for (let i = 0; i < pie.children.length; ++i) {
                if (pie.children[i].objectName === "pieLabel" && pie.children[i].text === "Morning plan")
                    label = pie.children[i];
            }
            verify(label !== null);
            verify(label.visible);
            compare(label.font.pixelSize, 16);
            verify(Qt.colorEqual(label.color, "#ffffff"));
            // Half way round the section (315°), half way across its ring (40 to 104).
            const centre = Qt.point(label.x + label.width / 2, label.y + label.height / 2);
            fuzzyCompare(centre.x, pie.width / 2 - 72 * Math.SQRT1_2, 0.5);
            fuzzyCompare(centre.y, pie.height / 2 - 72 * Math.SQRT1_2, 0.5);
            compare(shownLabels(pie), ["75.0%", "Morning plan"]);
        }
    }
}
