#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the program: carries the text the user sees in the standard error box.
// Thrown where a failure arises and caught only by the application object around event delivery.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};
