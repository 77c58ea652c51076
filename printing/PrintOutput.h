#pragma once

#include <QString>
#include <functional>
#include <memory>

class PrintTarget;

// Where the print runs go: the system's default printer, a PDF file, or whatever target a factory
// makes (a test's recording target, a queue of its own). The main window owns one and hands it to
// every kind, so a redirection is the window's and ends with it.
class PrintOutput {
public:
    using Factory = std::function<std::unique_ptr<PrintTarget>()>;

    // The target of one run. The default printer throws AppError when it cannot be used.
    std::unique_ptr<PrintTarget> open() const;

    // Later runs print on what `factory` makes; an empty factory restores the default printer.
    void setFactory(Factory factory);
    // Later runs write the PDF file `path`; an empty path restores the default printer.
    void setPdfFile(const QString& path);

private:
    Factory m_factory;
};
