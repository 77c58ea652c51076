#pragma once

#include <QString>
#include <functional>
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

// Where a failure goes that has no caller left to throw to (a decoder's answer arriving later, a
// write made inside whatever changed a text): in the program, the application object's report.
using ErrorReport = std::function<void(const AppError&)>;
