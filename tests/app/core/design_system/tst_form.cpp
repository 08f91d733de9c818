/*
 * Tests the form layer with Qt Test. The validators_data/validators pair runs each FormValidators
 * check against a table of inputs and exact messages. The other slots drive a TavrixFormKey
 * through registerField, saveAndValidate, setFieldValue, setFieldIncluded and unregisterField,
 * then check its errors, its saved values and the errorsChanged signal. Every field is registered
 * under a name together with an owner object, which matters when two owners claim the same name.
 * The last slot gives the form a QJSEngine so that a script function can act as a validator.
 */
#include <QJSEngine>
#include <QSignalSpy>
#include <QTest>

#include "core/design_system/form/form_validators.h"
#include "core/design_system/form/tavrix_form_key.h"

using namespace Qt::StringLiterals;

class TestForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row names the validator to build ("required", "email", or "both" for the two composed),
    // the input, and the exact message expected, where empty means the value passes. The rows fix
    // that email accepts an empty string, so only required reports an empty field. They also fix
    // that required treats text made only of blanks as empty.
    void validators_data() {
        QTest::addColumn<QString>("validator");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        const QString empty = u"This field cannot be empty."_s;
        const QString email = u"This field requires a valid email address."_s;
        QTest::newRow("required, absent") << u"required"_s << QVariant() << empty;
        QTest::newRow("required, empty") << u"required"_s << QVariant(u""_s) << empty;
        QTest::newRow("required, blanks") << u"required"_s << QVariant(u"  \t"_s) << empty;
        QTest::newRow("required, text") << u"required"_s << QVariant(u"x"_s) << u""_s;
        QTest::newRow("email, empty passes") << u"email"_s << QVariant(u""_s) << u""_s;
        QTest::newRow("email, good") << u"email"_s << QVariant(u"ana.pop@gym.ro"_s) << u""_s;
        QTest::newRow("email, plus and subdomain")
            << u"email"_s << QVariant(u"a+b@mail.gym.co.uk"_s) << u""_s;
        QTest::newRow("email, no at") << u"email"_s << QVariant(u"ana.gym.ro"_s) << email;
        QTest::newRow("email, no dot in domain") << u"email"_s << QVariant(u"ana@gym"_s) << email;
        QTest::newRow("email, blank inside") << u"email"_s << QVariant(u"an a@gym.ro"_s) << email;
        QTest::newRow("both, empty says empty") << u"both"_s << QVariant(u""_s) << empty;
        QTest::newRow("both, bad says email") << u"both"_s << QVariant(u"x@"_s) << email;
    }
    void validators() {
        QFETCH(QString, validator);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        // Every branch replaces this default FormValidator. The last branch serves the "both"
        // rows: the composed check gives the required message for "" and the email message for
        // "x@", so it reports the first failing validator in list order.
        FormValidator check;
        if (validator == u"required"_s)
            check = FormValidators::required();
        else if (validator == u"email"_s)
            check = FormValidators::email();
        else
            check = FormValidators::compose({QVariant::fromValue(FormValidators::required()),
                                             QVariant::fromValue(FormValidators::email())});
        QCOMPARE(check.validate(value), expected);
    }

    // One empty required field and one filled one. They show that saveAndValidate fails, sets an
    // error only on the empty field, and emits errorsChanged once for the whole pass rather than
    // once per field.
    void saveAndValidateRefusesAnEmptyRequiredField() {
        TavrixFormKey form;
        QObject title, price;
        form.registerField(&title, u"title"_s, QVariant::fromValue(FormValidators::required()),
                           u""_s);
        form.registerField(&price, u"price"_s, QVariant::fromValue(FormValidators::required()),
                           u"100 RON"_s);
        QSignalSpy errors(&form, &TavrixFormKey::errorsChanged);

        QVERIFY(!form.saveAndValidate());
        QCOMPARE(form.errorOf(u"title"_s), u"This field cannot be empty."_s);
        QCOMPARE(form.errorOf(u"price"_s), QString());
        QCOMPARE(errors.count(), 1);
        // What was typed is saved even when the check fails, as the form facility does.
        QCOMPARE(form.values().value(u"price"_s).toString(), u"100 RON"_s);

        // A field showing its error is checked again as it changes.
        form.setFieldValue(u"title"_s, u"Monthly"_s);
        // Setting the value alone clears the title's error, with no further save call needed. The
        // next save then succeeds and values() holds exactly the two typed strings.
        QCOMPARE(form.errorOf(u"title"_s), QString());
        QVERIFY(form.saveAndValidate());
        QCOMPARE(form.values(),
                 (QVariantMap{{u"title"_s, u"Monthly"_s}, {u"price"_s, u"100 RON"_s}}));
    }

    // The sixth registerField argument, false here, leaves the field out. saveAndValidate then
    // neither checks its empty required value nor puts it in values(), and setFieldIncluded
    // switches this afterwards in either direction.
    void fieldsLeftOutAreNeitherCheckedNorSaved() {
        TavrixFormKey form;
        QObject name, discount;
        form.registerField(&name, u"name"_s, QVariant::fromValue(FormValidators::required()),
                           u"Anna"_s);
        form.registerField(&discount, u"discount"_s,
                           QVariant::fromValue(FormValidators::required()), u""_s, false);
        QVERIFY(form.saveAndValidate());
        QVERIFY(!form.values().contains(u"discount"_s));

        form.setFieldIncluded(u"discount"_s, true);
        QVERIFY(!form.saveAndValidate());
        QCOMPARE(form.errorOf(u"discount"_s), u"This field cannot be empty."_s);

        // Unchecking the box again takes the field and its error out.
        form.setFieldIncluded(u"discount"_s, false);
        QCOMPARE(form.errorOf(u"discount"_s), QString());
        QVERIFY(form.saveAndValidate());
    }

    // Two owners register the same name. Unregistering the first must not drop the entry that the
    // second now holds, so removal depends on the owner as well as the name. Only the second
    // owner's call removes the field.
    void aNameTakenOverIsNotDroppedByItsFormerField() {
        TavrixFormKey form;
        QObject first, second;
        form.registerField(&first, u"email"_s, {}, u"a@b.ro"_s);
        form.registerField(&second, u"email"_s, {}, u"c@d.ro"_s);
        form.unregisterField(&first, u"email"_s);
        QVERIFY(form.hasField(u"email"_s));
        QCOMPARE(form.value(u"email"_s).toString(), u"c@d.ro"_s);
        form.unregisterField(&second, u"email"_s);
        QVERIFY(!form.hasField(u"email"_s));
    }

    // A callable QJSValue passed as the validator is called with the field's text, and its
    // returned string becomes the error. "7:3" fails the two-digit pattern and yields "hh:mm",
    // while "07:30" passes and validate() returns true.
    void scriptValidatorsAreCalledWithTheValue() {
        QJSEngine engine;
        auto *form = new TavrixFormKey;
        engine.newQObject(form); // the engine owns it and is its script engine
        QObject field;
        const QJSValue check = engine.evaluate(
            u"(function (text) { return /^[0-9]{2}:[0-9]{2}$/.test(text) ? '' : 'hh:mm'; })"_s);
        QVERIFY(check.isCallable());
        form->registerField(&field, u"start"_s, QVariant::fromValue(check), u"7:3"_s);
        QVERIFY(!form->validate());
        QCOMPARE(form->errorOf(u"start"_s), u"hh:mm"_s);
        form->setFieldValue(u"start"_s, u"07:30"_s);
        QVERIFY(form->validate());
    }
};

QTEST_MAIN(TestForm)
#include "tst_form.moc"
