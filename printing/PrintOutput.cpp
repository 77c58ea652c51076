/*
 * Runs go to whatever the stored factory makes, or to the default printer when it is empty;
 * setPdfFile just installs a factory holding a copy of the path.
 */
#include "printing/PrintOutput.h"

#include "printing/PrinterTarget.h"

std::unique_ptr<PrintTarget> PrintOutput::open() const {
    if (m_factory)
        return m_factory();
    return PrinterTarget::defaultPrinter();
}

void PrintOutput::setFactory(Factory factory) {
    m_factory = std::move(factory);
}

void PrintOutput::setPdfFile(const QString& path) {
    if (path.isEmpty())
        m_factory = nullptr;
    else
        m_factory = [path] { return std::unique_ptr<PrintTarget>(PrinterTarget::pdfFile(path)); };
}
