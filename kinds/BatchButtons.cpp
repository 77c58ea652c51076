/*
 * A row of two push buttons for a list's search bar, each re-emitted as its own signal: the print
 * button as printClicked and the preview button as previewClicked. The layout has no margins, so
 * the row's owner sets the spacing around it.
 */
#include "kinds/BatchButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

BatchButtons::BatchButtons(const QString& suffix, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto button = [&](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        // The object name is the button's base name with the suffix appended: a suffix of "1"
        // gives pldy1 and plyl1.
        b->setObjectName(name + suffix);
        b->setMinimumWidth(84);
        b->setToolTip(QStringLiteral("对列表中选中的单据（Ctrl、Shift 加点击可多选）"));
        row->addWidget(b);
        return b;
    };
    m_print = button(QStringLiteral("pldy"), QStringLiteral("批量打印"));
    m_preview = button(QStringLiteral("plyl"), QStringLiteral("批量预览"));
    connect(m_print, &QPushButton::clicked, this, &BatchButtons::printClicked);
    connect(m_preview, &QPushButton::clicked, this, &BatchButtons::previewClicked);
}
