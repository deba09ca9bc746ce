#include "shell/PostedEvent.h"

#include <QCoreApplication>

namespace tb {

PostedEvent::PostedEvent(Kind kind, int id, std::intptr_t arg)
    : QEvent(EventType()), kind_(kind), id_(id), arg_(arg) {}

QEvent::Type PostedEvent::EventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostCommand(QObject* target, int id, std::intptr_t arg) {
    if (target)
        QCoreApplication::postEvent(target, new PostedEvent(PostedEvent::Kind::Command, id, arg));
}

void PostPrivateMessage(QObject* target, int id, std::intptr_t arg) {
    if (target)
        QCoreApplication::postEvent(target, new PostedEvent(PostedEvent::Kind::Message, id, arg));
}

const PostedEvent* AsPrivateMessage(const QEvent* e) {
    if (e->type() != PostedEvent::EventType()) return nullptr;
    const auto* posted = static_cast<const PostedEvent*>(e);
    return posted->kind() == PostedEvent::Kind::Message ? posted : nullptr;
}

}  // namespace tb
