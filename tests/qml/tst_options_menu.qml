import QtQuick
import QtTest
import Tavrix
import "item_search.js" as ItemSearch

// The options menu in a window of 800 × 600: where it opens beside its button, and how it closes.
Item {
    id: root

    width: 800
    height: 600

    TestCase {
        id: testCase

        name: "OptionsMenu"
        when: windowShown

        Component {
            id: hostComponent

            Item {
                id: host

                property alias button: button
                property int edits: 0
                property int removals: 0

                width: 800
                height: 600

                MenuOptionItem {
                    id: edit

                    text: "Edit"
                    iconFile: "kit_check.svg"
                    onTriggered: host.edits += 1
                }
                MenuOptionItem {
                    id: remove

                    text: "Delete"
                    iconFile: "kit_search.svg"
                    onTriggered: host.removals += 1
                }

                OptionsMenuButton {
                    id: button

                    entries: [edit, remove]
                }
            }
        }

        Component {
            id: longEntryComponent

            MenuOptionItem {
                text: "Copy this post to the news feed of every other gym"
                iconFile: "kit_check.svg"
            }
        }

        // A host with its 42 × 42 options button centred on (cx, cy).
        function placeButton(cx: real, cy: real): var {
            const host = createTemporaryObject(hostComponent, root);
            host.button.x = cx - host.button.width / 2;
            host.button.y = cy - host.button.height / 2;
            return host;
        }
        function openMenu(host: var): var {
            mouseClick(host.button);
            tryVerify(() => host.button.isOpen);
            return host.button.menu;
        }

        // Centres in the quarters of the window and on the quarter lines (600 = 3W/4, 450 = 3H/4,
        // which belong to the right and bottom quarters).
        function test_menuOpensBesideItsButtonInsideTheWindow_data(): var {
            return [
                {
                    "tag": "top left corner",
                    "cx": 24,
                    "cy": 24,
                    "leftward": false,
                    "upward": false
                },
                {
                    "tag": "middle",
                    "cx": 400,
                    "cy": 300,
                    "leftward": false,
                    "upward": false
                },
                {
                    "tag": "top right corner",
                    "cx": 776,
                    "cy": 24,
                    "leftward": true,
                    "upward": false
                },
                {
                    "tag": "bottom left corner",
                    "cx": 24,
                    "cy": 576,
                    "leftward": false,
                    "upward": true
                },
                {
                    "tag": "bottom right corner",
                    "cx": 776,
                    "cy": 576,
                    "leftward": true,
                    "upward": true
                },
                {
                    "tag": "right edge, middle height",
                    "cx": 776,
                    "cy": 300,
                    "leftward": true,
                    "upward": false
                },
                {
                    "tag": "on both three-quarter lines",
                    "cx": 600,
                    "cy": 450,
                    "leftward": true,
                    "upward": true
                },
                {
                    "tag": "just short of both three-quarter lines",
                    "cx": 599,
                    "cy": 449,
                    "leftward": false,
                    "upward": false
                }
            ];
        }

        function test_menuOpensBesideItsButtonInsideTheWindow(data: var): void {
            const host = placeButton(data.cx, data.cy);
            const menu = openMenu(host);
            const button = host.button.mapToItem(null, 0, 0);
            const buttonRight = button.x + host.button.width;
            const buttonBottom = button.y + host.button.height;
            verify(menu.width > 0 && menu.height > 0);

            // The menu takes its size when it is first laid out, and is placed again then.
            if (data.leftward)
                tryVerify(() => menu.x + menu.width === buttonRight, 1000, `menu x ${menu.x}, width ${menu.width}`);
            else
                tryCompare(menu, "x", button.x);
            if (data.upward)
                tryVerify(() => menu.y + menu.height === button.y - 8, 1000, `menu y ${menu.y}, height ${menu.height}`);
            else
                tryCompare(menu, "y", buttonBottom + 8);

            verify(menu.x >= 0 && menu.x + menu.width <= root.width, `menu x ${menu.x}, width ${menu.width}`);
            verify(menu.y >= 0 && menu.y + menu.height <= root.height, `menu y ${menu.y}, height ${menu.height}`);
        }

        function test_wideMenuIsKeptInsideTheWindow(): void {
            const host = placeButton(580, 100);
            host.button.entries = [createTemporaryObject(longEntryComponent, host)];
            const menu = openMenu(host);
            const button = host.button.mapToItem(null, 0, 0);
            // Opened rightward from the button it would pass the right edge; it is pushed back in,
            // still below the button.
            tryVerify(() => menu.width > root.width - button.x, 1000, `menu width ${menu.width}`);
            tryVerify(() => menu.x + menu.width === root.width, 1000, `menu x ${menu.x}, width ${menu.width}`);
            compare(menu.y, button.y + host.button.height + 8);
        }

        // While open, the menu is placed again whenever its button moves on screen, by a change of
        // layout under it (here its host item shifting) or of the window's size.
        function test_menuFollowsItsButton_data(): var {
            return [
                {
                    "tag": "host shifts down",
                    "shiftX": 0,
                    "shiftY": 60,
                    "windowWidth": 800
                },
                {
                    "tag": "host shifts into the right quarter",
                    "shiftX": 300,
                    "shiftY": 0,
                    "windowWidth": 800
                },
                {
                    "tag": "window narrows around the button",
                    "shiftX": 0,
                    "shiftY": 0,
                    "windowWidth": 520
                }
            ];
        }

        function test_menuFollowsItsButton(data: var): void {
            const host = placeButton(400, 300);
            const menu = openMenu(host);
            tryCompare(menu, "x", host.button.x);

            host.x = data.shiftX;
            host.y = data.shiftY;
            root.Window.window.width = data.windowWidth;
            const button = host.button.mapToItem(null, 0, 0);
            const leftward = button.x + host.button.width / 2 >= data.windowWidth * 3 / 4;
            if (leftward)
                tryVerify(() => menu.x + menu.width === button.x + host.button.width, 1000, `menu x ${menu.x}`);
            else
                tryCompare(menu, "x", button.x);
            tryCompare(menu, "y", button.y + host.button.height + 8);
            root.Window.window.width = 800;
        }

        function test_entryRunsItsActionOnceAndCloses(): void {
            const host = placeButton(400, 300);
            const menu = openMenu(host);
            const entry = findEntry(menu.contentItem, "Delete");
            verify(entry !== null);
            mouseClick(entry);
            compare(host.removals, 1);
            compare(host.edits, 0);
            tryVerify(() => !host.button.isOpen);

            // The next opening shows the entries afresh.
            openMenu(host);
            verify(findEntry(host.button.menu.contentItem, "Edit") !== null);
        }

        function test_tapOutsideClosesWithoutReopening_data(): var {
            return [
                {
                    "tag": "empty place",
                    "onButton": false
                },
                {
                    "tag": "the options button itself",
                    "onButton": true
                }
            ];
        }

        function test_tapOutsideClosesWithoutReopening(data: var): void {
            const host = placeButton(400, 300);
            openMenu(host);
            if (data.onButton)
                mouseClick(host.button);
            else
                mouseClick(root, 50, 550);
            tryVerify(() => !host.button.isOpen);
            compare(host.edits + host.removals, 0);
        }

        function test_buttonWithoutEntriesDoesNothing(): void {
            const host = placeButton(400, 300);
            host.button.entries = [];
            mouseClick(host.button);
            verify(!host.button.isOpen);
            verify(!host.button.menu.visible);
        }

        function findEntry(item: Item, text: string): Item {
            return ItemSearch.find(item, candidate => candidate.Accessible.name === text && candidate.clicked !== undefined);
        }
    }
}
