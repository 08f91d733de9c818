#include "toolkit_view.h"

#include <QLoggingCategory>
#include <QQmlError>

#include "toolkit_engine.h"

namespace {
Q_LOGGING_CATEGORY(lcView, "tavrix.host.ToolkitView")

// The application's page background (its theme's `page`), shown until its first frame: the
// window never shows another colour on the way to the first page.
constexpr QRgb backgroundBeforeFirstFrame = 0xff1b1b21;
} // namespace

ToolkitView::ToolkitView(ToolkitEngine &engine, const QSize &size)
    : QQuickView(engine.qmlEngine(), nullptr) {
    setResizeMode(QQuickView::SizeRootObjectToView);
    setColor(QColor::fromRgba(backgroundBeforeFirstFrame));
    resize(size);

    connect(&engine, &ToolkitEngine::applicationStarted, this, &ToolkitView::showRootView);
    connect(&engine, &ToolkitEngine::systemFontsReloaded, this, [this] { update(); });
    connect(this, &QQuickView::statusChanged, this, [this](QQuickView::Status status) {
        if (status != QQuickView::Error)
            return;
        for (const QQmlError &error : errors())
            qCCritical(lcView).noquote() << error.toString();
    });
}

void ToolkitView::showRootView(const QUrl &rootView) {
    if (!rootView.isValid()) {
        qCCritical(lcView) << "The application named no root view";
        return;
    }
    setSource(rootView);
}
