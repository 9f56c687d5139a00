#pragma once
// The program's own exceptions. Each carries only its message text.

#include <QByteArray>
#include <QString>
#include <exception>

// The platform's general exception: a message text.
class Exception : public std::exception {
public:
    explicit Exception(const QString& message) : FMessage(message), FUtf8(message.toUtf8()) {}
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

class ETarvException : public Exception {
public:
    using Exception::Exception;
};

class EModelException : public ETarvException {
public:
    using ETarvException::ETarvException;
};
