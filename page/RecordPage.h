#pragma once

#include "page/FormPage.h"

#include <QHash>
#include <QVariant>
#include <functional>

// The page of a stored document made without any window: the record's values in the kind's
// fields at the places, sizes and fonts the form would give them (the catalogue's built-in ones,
// overridden by the template's layout file when there is one), with the template's settings. It
// equals, field by field, the page the form on screen makes when it shows the same record.
namespace RecordPage {

// The widths a memo's text loses to the memo's own insets on either side: its frame (the sunken
// panel of the Qt style the program is shown in, one pixel wide in the style Qt picks when the
// desktop names none) and its document's margin. A memo wraps its lines at its box width less twice
// both; a desktop style with a wider frame wraps the memos on screen a little narrower.
constexpr int kMemoFrame = 1;
constexpr int kMemoDocumentMargin = 4;
// A one-line field shows (and prints) the first kEditShown characters of a longer text.
constexpr qsizetype kEditShown = 100000;

struct Input {
    // The record: its columns' values (a column missing counts as Null).
    QHash<QString, QVariant> values;
    // How a stored value reads as a tick (the record layer's rule of a true value).
    std::function<bool(const QVariant&)> isTrue;
    // The template the layout file is named after; empty: the kind's own.
    QString templateName;
    TemplateSettings settings;
    QString picturePath;
    QImage picture;
    // The cheque's tool panel and crossing box, which are no columns.
    bool leaveStub = false;
    bool crossing = false;
};

// The memo wrap width of a box `boxWidth` pixels wide.
qreal memoWrapWidth(int boxWidth);

FormPage build(const Catalogue::KindDef& kind, const Input& input);

} // namespace RecordPage
