#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

/// A piece of the statistics' insight sentence, drawn plain or highlighted.
struct InsightSpan {
    Q_GADGET
    QML_VALUE_TYPE(insightSpan)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(bool isHighlighted MEMBER isHighlighted CONSTANT)

public:
    QString text;
    bool isHighlighted = false;

    bool operator==(const InsightSpan &) const = default;
};

/// Fills the insight template: each "$subscriptionTitle" becomes the highlighted `title`, each
/// "$percentage" the highlighted `percentageText` followed by "%", and the text around them plain
/// spans (none where it is empty). What is filled in is not scanned again.
[[nodiscard]] QList<InsightSpan> tokenizeInsightTemplate(const QString &percentageText,
                                                         const QString &title,
                                                         const QString &templateText);

/// The spans cut into words, each word carrying the blanks after it, so that a view can wrap the
/// sentence between words while each word keeps its look.
[[nodiscard]] QList<InsightSpan> insightWords(const QList<InsightSpan> &spans);
