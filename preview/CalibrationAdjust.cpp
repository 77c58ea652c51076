/*
 * Builds the dialog that asks for the millimetres read off the calibration sheet, and computes
 * form settings with those millimetres added. The dialog only collects two spin box values.
 * Callers read them through rightBox and downBox after exec and pass them to adjusted. adjusted
 * reads the current offsets hx and zx as integers and writes back their sums as text.
 */
#include "preview/CalibrationAdjust.h"

#include "common/AppError.h"
#include "common/Fonts.h"
#include "common/IntegerText.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox* millimetres(QWidget* parent, const char* name) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // From -300 to 300 millimetres; negative values move the texts left or up.
    box->setRange(-300, 300);
    box->setMinimumWidth(70);
    return box;
}

// The whole millimetres an offset holds, read as every offset is; an empty one holds 0.
int offsetOf(const QString& text, const QString& which) {
    // An offset never written counts as no offset.
    if (text.isEmpty())
        return 0;
    try {
        return IntegerText::toInt(text);
    } catch (const AppError&) {
        // The axis and the offending text are named, so the user knows which offset to correct
        // before anything is moved.
        throw AppError(QStringLiteral("%1偏移“%2”不是整数，无法调整。").arg(which, text));
    }
}

} // namespace

CalibrationAdjust::CalibrationAdjust(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CalibrationAdjust"));
    setWindowTitle(QStringLiteral("按校准结果调整"));
    setFont(Fonts::dialogFont());
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_right = millimetres(this, "moveRight");
    m_down = millimetres(this, "moveDown");
    row->addWidget(new QLabel(QStringLiteral("文字需要向右移动"), this));
    row->addWidget(m_right);
    row->addWidget(new QLabel(QStringLiteral("毫米、向下移动"), this));
    row->addWidget(m_down);
    row->addWidget(new QLabel(QStringLiteral("毫米"), this));
    layout->addLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("（向左、向上移动填负数）"), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TemplateSettings CalibrationAdjust::adjusted(const TemplateSettings& settings, int right, int down) {
    // Both are read before either changes, so that a bad offset changes nothing.
    const int hx = offsetOf(settings.hx, QStringLiteral("横向"));
    const int zx = offsetOf(settings.zx, QStringLiteral("纵向"));
    TemplateSettings out = settings;
    // A zero move leaves that offset's text untouched, so an empty offset stays empty rather than
    // becoming "0". With hx "5" and right 3, hx becomes "8".
    if (right != 0)
        out.hx = QString::number(hx + right);
    if (down != 0)
        out.zx = QString::number(zx + down);
    return out;
}
