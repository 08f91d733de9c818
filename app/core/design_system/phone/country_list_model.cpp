/*
 * Lists phone countries for a list view. The full list is built once per process from every region
 * the loaded phone-number library supports. Each region gets a QLocale name, a calling code and an
 * optional bundled flag, and the list is sorted by English collation. Each model starts by showing
 * that whole list. Setting filterText rebuilds the shown list from the shared one and resets the
 * model, emitting countChanged only when the row count moved. If the library cannot be loaded, the
 * shared list is empty and every model shows no rows.
 */
#include "core/design_system/phone/country_list_model.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QUrl>

#include "core/design_system/phone/phone_number_helper.h"
#include "core/design_system/phone/phone_numbers_library.h"

using namespace Qt::StringLiterals;

namespace {
// Compares without case and accents, so "reunion" finds "Réunion".
QString folded(const QString &text) {
    // Form D splits an accented letter into its base letter and a combining mark, for example "é"
    // into "e" plus a mark, so dropping non-spacing marks below leaves "e".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c.toCaseFolded());
    }
    return out;
}
} // namespace

CountryListModel::CountryListModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_shown(allCountries()) {
}

const QList<CountryListModel::Country> &CountryListModel::allCountries() {
    // The lambda runs once, on the first call, under C++ static initialisation; later calls and
    // every model share the same list.
    static const QList<Country> countries = [] {
        const PhoneNumbersLibrary *library = phoneNumbersLibrary();
        const std::vector<std::string> regions =
            library != nullptr ? library->supportedRegions() : std::vector<std::string>();
        QList<Country> list;
        for (const std::string &region : regions) {
            const QString code = QString::fromStdString(region);
            const QLocale::Territory territory = QLocale::codeToTerritory(code);
            // A code QLocale does not know keeps the code itself as its name, so it still sorts
            // and can be matched.
            QString name =
                territory == QLocale::AnyTerritory ? code : QLocale::territoryToString(territory);
            const QString flagFile = u"flag_"_s + code.toLower() + u".svg"_s;
            // Only flags present in the resource tree get an address; the others get an empty
            // QUrl.
            const QUrl flag = QFile::exists(u":/Tavrix/"_s + flagFile)
                                  ? QUrl(u"qrc:/Tavrix/"_s + flagFile)
                                  : QUrl();
            // A region whose calling code the library reports as 0 gets the dial code "+0".
            list.append(
                {code, name, u'+' + QString::number(PhoneNumberHelper::callingCode(code)), flag});
        }
        // A fixed English collator gives the same order whatever the system locale, and sorts
        // accented names among the unaccented ones instead of by code point.
        QCollator collator{QLocale(QLocale::English)};
        std::sort(list.begin(), list.end(), [&collator](const Country &a, const Country &b) {
            return collator.compare(a.name, b.name) < 0;
        });
        return list;
    }();
    return countries;
}

int CountryListModel::rowCount(const QModelIndex &parent) const {
    // A flat list has no children, so any valid parent gets zero rows.
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

QVariant CountryListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Country &country = m_shown.at(index.row());
    switch (role) {
    case RegionCodeRole:
        return country.regionCode;
    case NameRole:
        return country.name;
    case DialCodeRole:
        return country.dialCode;
    case FlagRole:
        return country.flag;
    default:
        return {};
    }
}

QHash<int, QByteArray> CountryListModel::roleNames() const {
    return {{RegionCodeRole, "regionCode"},
            {NameRole, "name"},
            {DialCodeRole, "dialCode"},
            {FlagRole, "flag"}};
}

void CountryListModel::setFilterText(const QString &text) {
    // An unchanged text returns before any signal or model reset.
    if (m_filterText == text)
        return;
    m_filterText = text;
    Q_EMIT filterTextChanged();
    // The needle is trimmed and folded once, and names are folded per country. "+40" matches any
    // dial code containing it, and "ro" matches region RO exactly as well as every name containing
    // "ro".
    const QString needle = folded(text.trimmed());
    QList<Country> shown;
    for (const Country &country : allCountries()) {
        if (needle.isEmpty() || folded(country.name).contains(needle) ||
            country.dialCode.contains(needle) || folded(country.regionCode) == needle)
            shown.append(country);
    }
    // The count is taken before the reset, so countChanged fires only when the number of rows
    // changed; a new filter with the same number of matches emits none.
    const int before = count();
    beginResetModel();
    m_shown = std::move(shown);
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}
