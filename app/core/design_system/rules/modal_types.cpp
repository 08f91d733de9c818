#include "modal_types.h"

using namespace Qt::StringLiterals;

ModalTypes::ModalTypes(QObject *parent)
    : QObject(parent) {
}

QString ModalTypes::toString(Kind kind) {
    return kind == Kind::Info ? u"ModalTypes.info"_s : u"ModalTypes.warning"_s;
}

QUrl ModalTypes::modalIcon(Kind kind) {
    return kind == Kind::Info ? QUrl(u"qrc:/Tavrix/info.svg"_s)
                              : QUrl(u"qrc:/Tavrix/attention.svg"_s);
}
