#include "toolkit_view.h"

#include <QLoggingCategory>
#include <QQmlError>

#include "toolkit_engine.h"

namespace {
Q_LOGGING_CATEGORY(lcView, "tavrix.host.ToolkitView")

// The application's own background, shown until its first frame.
constexpr QRgb backgroundBeforeFirstFrame = 0xff121212;
} // namespace

ToolkitView::ToolkitView(ToolkitEngine &engine, const QSize &size)
    : QQuickWidget(engine.qmlEngine(), nullptr) {
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    setClearColor(QColor::fromRgba(backgroundBeforeFirstFrame));
    setFocusPolicy(Qt::StrongFocus);
    resize(size);
    connect(&engine, &ToolkitEngine::applicationStarted, this, &ToolkitView::showRootView);
    connect(&engine, &ToolkitEngine::systemFontsReloaded, this, [this] { update(); });
    connect(this, &QQuickWidget::statusChanged, this, [this](QQuickWidget::Status status) {
        if (status != QQuickWidget::Error)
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
