#include "core/design_system/phone/phone_numbers_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include "tavrix/platform/kept_library.h"

#if __has_include(<dlfcn.h>)
#include <dlfcn.h>
#endif

Q_LOGGING_CATEGORY(lcPhoneNumbers, "tavrix.design_system.phone_numbers")

using namespace Qt::StringLiterals;

namespace {

/// The folder of the application library, where the phone-number library sits beside it.
QString applicationLibraryFolder() {
#if __has_include(<dlfcn.h>)
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&phoneNumbersLibrary), &info) != 0 &&
        info.dli_fname != nullptr)
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
#endif
    // Where the host keeps it.
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"data"_s);
}

const PhoneNumbersLibrary *load() {
    // Kept for the rest of the run: the helpers hold on to what it returned.
    using Entry = const PhoneNumbersLibrary *(*)();
    const auto entry = tavrix::platform::resolveInKeptLibrary<Entry>(
        QDir(applicationLibraryFolder()).filePath(u"phone_numbers"_s),
        kPhoneNumbersLibraryEntryName);
    if (entry.function == nullptr) {
        qCWarning(lcPhoneNumbers).noquote() << "Phone numbers cannot be read:" << entry.error;
        return nullptr;
    }
    return entry.function();
}

} // namespace

const PhoneNumbersLibrary *phoneNumbersLibrary() {
    static const PhoneNumbersLibrary *const library = load();
    return library;
}
