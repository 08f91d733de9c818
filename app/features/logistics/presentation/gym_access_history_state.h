#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include "core/common_models/checked_in_model.h"
#include "core/list_models/checked_in_list_model.h"

/// The access history by day: the chosen day, its entries and those the search lets through.
class GymAccessHistoryState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    /// The entries the list shows: those of the chosen day whose name matches the search.
    Q_PROPERTY(CheckedInListModel *shownCheckIns READ shownCheckInsModel CONSTANT)
    /// Whether the chosen day has any entry at all (the search aside).
    Q_PROPERTY(bool hasDayCheckIns READ hasDayCheckIns NOTIFY dayCheckInsChanged)
    /// Empty while no day is chosen.
    Q_PROPERTY(QString selectedDayKey READ selectedDayKey NOTIFY selectedDayKeyChanged)
    /// The chosen day as the date field shows it.
    Q_PROPERTY(QString dateText READ dateText NOTIFY dateTextChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)

public:
    explicit GymAccessHistoryState(QObject *parent = nullptr)
        : QObject(parent)
        , m_shown(new CheckedInListModel(this)) {}

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] const QList<CheckedInModel> &dayCheckIns() const { return m_dayCheckIns; }
    [[nodiscard]] bool hasDayCheckIns() const { return !m_dayCheckIns.isEmpty(); }
    [[nodiscard]] const QList<CheckedInModel> &shownCheckIns() const { return m_shown->entries(); }
    [[nodiscard]] CheckedInListModel *shownCheckInsModel() const { return m_shown; }
    [[nodiscard]] QString selectedDayKey() const { return m_selectedDayKey; }
    [[nodiscard]] QString dateText() const { return m_dateText; }
    [[nodiscard]] QString searchText() const { return m_searchText; }

    void setIsLoading(bool value) {
        if (m_isLoading == value)
            return;
        m_isLoading = value;
        Q_EMIT isLoadingChanged();
    }
    void setDayCheckIns(QList<CheckedInModel> entries) {
        m_dayCheckIns = std::move(entries);
        Q_EMIT dayCheckInsChanged();
    }
    void setShownCheckIns(QList<CheckedInModel> entries) {
        m_shown->setEntries(std::move(entries));
    }
    void setSelectedDayKey(QString key) {
        if (m_selectedDayKey == key)
            return;
        m_selectedDayKey = std::move(key);
        Q_EMIT selectedDayKeyChanged();
    }
    void setDateText(QString text) {
        if (m_dateText == text)
            return;
        m_dateText = std::move(text);
        Q_EMIT dateTextChanged();
    }
    void setSearchText(QString text) {
        if (m_searchText == text)
            return;
        m_searchText = std::move(text);
        Q_EMIT searchTextChanged();
    }

Q_SIGNALS:
    void isLoadingChanged();
    void dayCheckInsChanged();
    void selectedDayKeyChanged();
    void dateTextChanged();
    void searchTextChanged();

private:
    bool m_isLoading = false;
    QList<CheckedInModel> m_dayCheckIns;
    CheckedInListModel *m_shown;
    QString m_selectedDayKey;
    QString m_dateText;
    QString m_searchText;
};
