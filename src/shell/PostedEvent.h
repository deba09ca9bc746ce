// Posted commands and private messages: one event type that carries the number and its
// argument, delivered once, after the poster's own processing has finished.
#pragma once

#include <QEvent>
#include <cstdint>

class QObject;

namespace tb {

class PostedEvent : public QEvent {
public:
    enum class Kind { Command, Message };

    PostedEvent(Kind kind, int id, std::intptr_t arg);
    static QEvent::Type EventType();

    Kind kind() const { return kind_; }
    int id() const { return id_; }
    std::intptr_t arg() const { return arg_; }

private:
    Kind kind_;
    int id_;
    std::intptr_t arg_;
};

// The private message `e` is, or null for any other event.
const PostedEvent* AsPrivateMessage(const QEvent* e);

// A command the receiver routes like a menu command (a view: view, document, frame,
// application).
void PostCommand(QObject* target, int id, std::intptr_t arg = 0);
// A private message for the receiver alone.
void PostPrivateMessage(QObject* target, int id, std::intptr_t arg = 0);

}  // namespace tb
