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
    }
}
