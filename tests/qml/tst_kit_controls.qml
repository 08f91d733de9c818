import QtQuick
import QtTest
import Tavrix
import "item_search.js" as ItemSearch

// TestCase itself is not drawn, so the controls under test go into this item.
Item {
    id: root

    width: 800
    height: 600

    TestCase {
        id: testCase

        name: "KitControls"
        when: windowShown

        Component {
            id: buttonComponent

            TavrixPrimaryButton {
                width: 180
                height: 56
                label: "Save"
            }
        }

        Component {
            id: checkBoxComponent

            TavrixCheckBox {
                label: "Require partner"
            }
        }

        Component {
            id: formComponent

            Item {
                property alias form: key
                property alias field: title

                width: 400
                height: 200

                TavrixFormKey {
                    id: key
                }
                RegularTextField {
                    id: title

                    width: 340
                    name: "title"
                    label: "Title"
                    hint: ""
                    validator: FormValidators.required()
                    form: key
                }
            }
        }

        Component {
            id: phoneComponent

            RegularPhoneNumberTextField {
                width: 400
                initialNumber: "+40712345678"
            }
        }
        Component {
            id: headerComponent

            ProfileHeader {
                width: 260
                imageSize: 80
                name: "Alexandra-Maria Popescu-Constantinescu de la Cluj-Napoca"
                subtitle: "alexandra@example.com"
            }
        }
        Component {
            id: spyComponent

            SignalSpy {}
        }
        Component {
            id: tapCardComponent

            TavrixTapCard {
                width: 280
                height: 134
                accessibleName: "Protein bar"
            }
        }
        Component {
            id: tileComponent

            SelectableTile {
                width: 340
                text: "Classic discount: 10 % off the next payment"
            }
        }
        Component {
            id: actionBarComponent

            TavrixActionBar {
                width: 320
                label: "Add sessions"
            }
        }
        Component {
            id: stepperComponent

            TavrixNumberStepper {
                text: "0"
            }
        }
        Component {
            id: productCardComponent

            TavrixProductCard {
                width: 280
                height: 134
                priceText: "12.5 RON"
                quantity: 4
            }
        }

        function findByText(item: Item, text: string): Item {
            return ItemSearch.find(item, candidate => candidate.text === text);
        }

        function test_phoneFieldRefusesLettersAsTyped(): void {
            const phone = createTemporaryObject(phoneComponent, root);
            verify(phone);
            const number = ItemSearch.find(phone, candidate => candidate.text === "712345678");
            verify(number);
            mouseClick(number);
            tryVerify(() => number.activeFocus);
            number.cursorPosition = number.text.length;
            keyClick(Qt.Key_A);
            keyClick(Qt.Key_B);
            keyClick(Qt.Key_C);
            compare(number.text, "712345678");
            compare(phone.completeNumber, "+40712345678");
            keyClick(Qt.Key_9);
            compare(number.text, "7123456789");
        }

        function test_profileHeaderCutsALongNameWithAnEllipsis(): void {
            const header = createTemporaryObject(headerComponent, root);
            verify(header);
            const name = ItemSearch.find(header, candidate => candidate.text === header.name);
            verify(name);
            verify(name.truncated);
            const right = name.mapToItem(header, name.width, 0).x;
            verify(right <= header.width);
        }

        function test_loadingButtonIgnoresAClick(): void {
            const button = createTemporaryObject(buttonComponent, root, {
                "loading": true
            });
            const taps = createTemporaryObject(spyComponent, testCase, {
                "target": button,
                "signalName": "tapRequested"
            });
            mouseClick(button);
            compare(taps.count, 0);
            verify(!button.enabled);

            button.loading = false;
            mouseClick(button);
            compare(taps.count, 1);
        }

        function test_uncheckedControlledCheckBoxStaysUncheckedUntilTheCallerChangesIt(): void {
            const box = createTemporaryObject(checkBoxComponent, root, {
                "checked": false
            });
            const toggles = createTemporaryObject(spyComponent, testCase, {
                "target": box,
                "signalName": "toggleRequested"
            });
            mouseClick(box, 13, box.height / 2);
            compare(toggles.count, 1);
            compare(toggles.signalArguments[0][0], true);
            verify(!box.checked);

            // The label does not toggle.
            mouseClick(box, box.width - 4, box.height / 2);
            compare(toggles.count, 1);

            box.checked = true;
            verify(box.checked);
            mouseClick(box, 13, box.height / 2);
            compare(toggles.signalArguments[1][0], false);
            verify(box.checked);
        }

        function test_checkBoxWithoutChangesCannotBeToggled(): void {
            const box = createTemporaryObject(checkBoxComponent, root, {
                "checked": true,
                "enabled": false
            });
            const toggles = createTemporaryObject(spyComponent, testCase, {
                "target": box,
                "signalName": "toggleRequested"
            });
            mouseClick(box, 13, box.height / 2);
            compare(toggles.count, 0);
        }

        function test_formRefusesASaveWithAnEmptyRequiredField(): void {
            const page = createTemporaryObject(formComponent, root);
            verify(findByText(page, "This field cannot be empty.") === null);

            verify(!page.form.saveAndValidate());
            compare(page.field.errorText, "This field cannot be empty.");
            verify(findByText(page, "This field cannot be empty.") !== null);

            page.field.text = "Monthly";
            verify(page.form.saveAndValidate());
            compare(page.form.values["title"], "Monthly");
            verify(findByText(page, "This field cannot be empty.") === null);
        }

        function tapsOf(card: Item): SignalSpy {
            return createTemporaryObject(spyComponent, testCase, {
                "target": card,
                "signalName": "tapRequested"
            });
        }

        function test_tapCardTapsOnceForADoubleClick(): void {
            const card = createTemporaryObject(tapCardComponent, root);
            const taps = tapsOf(card);
            mouseClick(card);
            compare(taps.count, 1);
            mouseDoubleClickSequence(card);
            compare(taps.count, 2);
            mouseClick(card);
            compare(taps.count, 3);
        }

        function spyOn(target: Item, signalName: string): SignalSpy {
            return createTemporaryObject(spyComponent, testCase, {
                "target": target,
                "signalName": signalName
            });
        }

        // Four quick clicks are two double-clicks. A counter counts four; a button that stores,
        // sends or switches, and the tile and its box, take two.
        function test_quickClicks_data() {
            return [{
                    "tag": "tap card",
                    "make": () => createTemporaryObject(tapCardComponent, root),
                    "target": card => card,
                    "signalName": "tapRequested",
                    "taps": 2
                }, {
                    "tag": "counting tap card",
                    "make": () => createTemporaryObject(tapCardComponent, root, {
                            "countsEveryClick": true
                        }),
                    "target": card => card,
                    "signalName": "tapRequested",
                    "taps": 4
                }, {
                    "tag": "stepper plus",
                    "make": () => createTemporaryObject(stepperComponent, root),
                    "target": stepper => ItemSearch.find(stepper, item => item.objectName === "stepperPlus"),
                    "signalName": "incrementRequested",
                    "taps": 4
                }, {
                    "tag": "primary button",
                    "make": () => createTemporaryObject(buttonComponent, root),
                    "target": button => button,
                    "signalName": "tapRequested",
                    "taps": 2
                }, {
                    "tag": "action bar",
                    "make": () => createTemporaryObject(actionBarComponent, root),
                    "target": bar => bar,
                    "signalName": "tapRequested",
                    "taps": 2
                }, {
                    "tag": "tile",
                    "make": () => createTemporaryObject(tileComponent, root),
                    "target": tile => ItemSearch.find(tile, item => item.text === tile.text && item !== tile),
                    "signalName": "tapRequested",
                    "taps": 2
                }, {
                    "tag": "tile's box",
                    "make": () => createTemporaryObject(tileComponent, root),
                    "target": tile => ItemSearch.find(tile, item => item.objectName === "tileCheck"),
                    "signalName": "toggleRequested",
                    "taps": 2
                }];
        }

        function test_quickClicks(data): void {
            const control = data.make();
            const target = data.target(control);
            verify(target);
            const spy = spyOn(control, data.signalName);
            mouseDoubleClickSequence(target);
            mouseDoubleClickSequence(target);
            compare(spy.count, data.taps);
        }

        // Whether a click is the second of a double-click is the control's own business.
        function test_clickStateIsNotAProperty(): void {
            for (const control of [createTemporaryObject(tapCardComponent, root), createTemporaryObject(buttonComponent, root), createTemporaryObject(tileComponent, root)])
                verify(!("isSecondClick" in control), control);
        }

        // The tile's box asks for the value it does not have; the tile does not change it.
        function test_tileBoxAsksForTheOtherValue(): void {
            const tile = createTemporaryObject(tileComponent, root, {
                "selected": true
            });
            const toggles = spyOn(tile, "toggleRequested");
            const taps = spyOn(tile, "tapRequested");
            mouseClick(ItemSearch.find(tile, item => item.objectName === "tileCheck"));
            compare(toggles.count, 1);
            compare(toggles.signalArguments[0][0], false);
            compare(taps.count, 0);
            verify(tile.selected);
            compare(tile.Accessible.role, Accessible.CheckBox);
            mouseClick(tile, 20, tile.height - 10);
            compare(taps.count, 1);
            compare(toggles.count, 1);
        }

        function test_tapCardTapsWithTheKeyboard_data() {
            return [{
                    "tag": "Enter",
                    "key": Qt.Key_Enter
                }, {
                    "tag": "Return",
                    "key": Qt.Key_Return
                }, {
                    "tag": "Space",
                    "key": Qt.Key_Space
                }];
        }

        function test_tapCardTapsWithTheKeyboard(data): void {
            const card = createTemporaryObject(tapCardComponent, root);
            const taps = tapsOf(card);
            card.forceActiveFocus(Qt.TabFocusReason);
            verify(card.activeFocus);
            verify(card.visualFocus);
            keyClick(data.key);
            compare(taps.count, 1);
            keyClick(Qt.Key_Escape);
            compare(taps.count, 1);
        }

        function test_tapCardIsNamedAndReachedByTab(): void {
            const card = createTemporaryObject(tapCardComponent, root);
            compare(card.Accessible.name, "Protein bar");
            compare(card.Accessible.role, Accessible.Button);
            compare(card.focusPolicy, Qt.TabFocus);
            // A click leaves the keyboard's focus where it was.
            mouseClick(card);
            verify(!card.activeFocus);
        }

        function test_untappableCardTakesNoTap(): void {
            const card = createTemporaryObject(tapCardComponent, root, {
                "acceptsTaps": false
            });
            const taps = tapsOf(card);
            compare(card.focusPolicy, Qt.NoFocus);
            mouseClick(card);
            card.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Return);
            keyClick(Qt.Key_Space);
            compare(taps.count, 0);
        }

        // A name of two lines stays clear of the captions under it.
        function test_productCardKeepsALongNameAboveItsCaptions_data() {
            return [{
                    "tag": "one line",
                    "name": "Shaker"
                }, {
                    "tag": "two lines",
                    "name": "Protein bar with chocolate and salted caramel"
                }, {
                    "tag": "more than two lines",
                    "name": "Protein bar with chocolate, salted caramel, almonds, hazelnuts and a long tail"
                }];
        }

        function test_productCardKeepsALongNameAboveItsCaptions(data): void {
            const card = createTemporaryObject(productCardComponent, root, {
                "name": data.name
            });
            const name = ItemSearch.find(card, candidate => candidate.objectName === "productName");
            const caption = findByText(card, "QUANTITY");
            verify(name);
            verify(caption);
            verify(name.lineCount <= 2);
            const nameBottom = name.mapToItem(card, 0, name.contentHeight).y;
            const captionTop = caption.mapToItem(card, 0, 0).y;
            verify(nameBottom + 4 <= captionTop, nameBottom + " is too close to " + captionTop);
            const priceBottom = findByText(card, "12.5 RON").mapToItem(card, 0, 0).y
                + findByText(card, "12.5 RON").height;
            verify(priceBottom <= card.height);
            if (data.tag === "two lines")
                compare(name.lineCount, 2);
            if (data.tag !== "more than two lines")
                verify(!name.truncated);
        }
    }
}
