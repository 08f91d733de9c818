/*
 * Maps an alert kind to its text name and its icon: Info gets the info icon, every other kind the
 * attention icon.
 */
#include "core/design_system/rules/modal_types.h"

using namespace Qt::StringLiterals;

ModalTypes::ModalTypes(QObject *parent)
    : QObject(parent) {
}

QString ModalTypes::toString(Kind kind) {
    return kind == Kind::Info ? u"ModalTypes.info"_s : u"ModalTypes.warning"_s;
}

TavrixIconPicture ModalTypes::modalIcon(Kind kind) {
    return kind == Kind::Info ? TavrixIcons::instance().info()
                              : TavrixIcons::instance().warningIcon();
}
