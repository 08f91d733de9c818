#pragma once

#include <QtGlobal>

#include "tavrix/platform/app_entry.h"

#if defined(TAVRIX_APP_LIBRARY)
#define TAVRIX_APP_EXPORT Q_DECL_EXPORT
#else
#define TAVRIX_APP_EXPORT Q_DECL_IMPORT
#endif

extern "C" {
/// The application's entry point, called by the host's engine once it has a QML engine.
TAVRIX_APP_EXPORT bool tavrix_app_main(tavrix::platform::AppEntryArguments *arguments);
/// Releases the application's run time before the engine is destroyed.
TAVRIX_APP_EXPORT void tavrix_app_exit();
}
