/*
 * Holds what the access-history page binds to: the loading flags, the chosen month key, the month
 * keys, the full visit list and a list model of the chosen month's visits. Each scalar setter
 * emits its change signal only when the value differs, so repeated writes do not re-trigger
 * bindings. The full visit list has no property or signal. It is kept so the controller can filter
 * it month by month into monthCheckIns.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

#include "core/common_models/checked_in_model.h"
#include "core/list_models/checked_in_list_model.h"

/// The selected member's visits at the current gym, one month at a time.
class MemberAccessHistoryState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isLoadSuccessful READ isLoadSuccessful NOTIFY isLoadSuccessfulChanged)
    /// The chosen month's key, as 3_2024.
    Q_PROPERTY(QString selectedMonth READ selectedMonth NOTIFY selectedMonthChanged)
    /// The keys of the months with visits, the newest first.
    Q_PROPERTY(QStringList months READ months NOTIFY monthsChanged)
    /// The visits of the chosen month, in the order of the history.
    Q_PROPERTY(CheckedInListModel *monthCheckIns READ monthCheckIns CONSTANT)
    /// The month chooser is open.
    Q_PROPERTY(bool isMonthsExpanded READ isMonthsExpanded NOTIFY isMonthsExpandedChanged)

public:
    // The list model is a QObject child of the state, so it lives as long as the state and the
    // CONSTANT property's pointer stays valid.
    explicit MemberAccessHistoryState(QObject *parent = nullptr)
        : QObject(parent)
        , m_monthCheckIns(new CheckedInListModel(this)) {}

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isLoadSuccessful() const { return m_isLoadSuccessful; }
    [[nodiscard]] QString selectedMonth() const { return m_selectedMonth; }
    [[nodiscard]] QStringList months() const { return m_months; }
    [[nodiscard]] const QList<CheckedInModel> &checkIns() const { return m_checkIns; }
    [[nodiscard]] CheckedInListModel *monthCheckIns() const { return m_monthCheckIns; }
    [[nodiscard]] bool isMonthsExpanded() const { return m_isMonthsExpanded; }

    void setIsLoading(bool value) {
        if (m_isLoading == value)
            return;
        m_isLoading = value;
        Q_EMIT isLoadingChanged();
    }
    void setIsLoadSuccessful(bool value) {
        if (m_isLoadSuccessful == value)
            return;
        m_isLoadSuccessful = value;
        Q_EMIT isLoadSuccessfulChanged();
    }
    void setSelectedMonth(QString key) {
        if (m_selectedMonth == key)
            return;
        m_selectedMonth = std::move(key);
        Q_EMIT selectedMonthChanged();
    }
    // The whole list is compared, so writing the same keys in the same order emits nothing.
    void setMonths(QStringList months) {
        if (m_months == months)
            return;
        m_months = std::move(months);
        Q_EMIT monthsChanged();
    }
    // No property exposes this list, so no signal is emitted. Only the controller reads it back,
    // through checkIns().
    void setCheckIns(QList<CheckedInModel> checkIns) { m_checkIns = std::move(checkIns); }
    // The model pointer never changes, so the view learns of new entries through the model's
    // setEntries rather than a property signal.
    void setMonthCheckIns(QList<CheckedInModel> checkIns) {
        m_monthCheckIns->setEntries(std::move(checkIns));
    }
    void setIsMonthsExpanded(bool value) {
        if (m_isMonthsExpanded == value)
            return;
        m_isMonthsExpanded = value;
        Q_EMIT isMonthsExpandedChanged();
    }

Q_SIGNALS:
    void isLoadingChanged();
    void isLoadSuccessfulChanged();
    void selectedMonthChanged();
    void monthsChanged();
    void isMonthsExpandedChanged();

private:
    bool m_isLoading = false;
    bool m_isLoadSuccessful = false;
    QString m_selectedMonth;
    QStringList m_months;
    QList<CheckedInModel> m_checkIns;
    CheckedInListModel *m_monthCheckIns;
    bool m_isMonthsExpanded = false;
};
