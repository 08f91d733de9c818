#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration>

/// The countries of the phone field's country list: every region that the phone-number library
/// knows, by English name, narrowed by `filterText` (name, calling code or region code).
class CountryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { RegionCodeRole = Qt::UserRole + 1, NameRole, DialCodeRole, FlagRole };

    struct Country {
        QString regionCode;
        QString name;
        QString dialCode;
        QUrl flag;
    };

    explicit CountryListModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QString filterText() const { return m_filterText; }
    void setFilterText(const QString &text);
    [[nodiscard]] int count() const { return static_cast<int>(m_shown.size()); }

    /// Every supported country, sorted by name.
    [[nodiscard]] static const QList<Country> &allCountries();

Q_SIGNALS:
    void filterTextChanged();
    void countChanged();

private:
    QString m_filterText;
    QList<Country> m_shown;
};
