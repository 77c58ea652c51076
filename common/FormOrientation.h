#pragma once

#include <QString>

// Which way up a form goes into the printer, and how the program names it. The names were set up
// the other way round and stay so, because every stored template row and every clerk's habit
// relies on them: the radio captioned 横向, and the text 横向 in a template row's 方向, ask the
// printer for portrait paper (the upright declaration and permit, the cheque); 纵向 asks for
// landscape (the attachment sheet, an A4 page on its side). This is the only place that knows it.
namespace FormOrientation {

enum class Paper { Portrait, Landscape };

// 横向 for portrait, 纵向 for landscape: the radio's caption and the text the row stores.
QString text(Paper paper);
// The paper a row's 方向 asks for: 横向 is portrait; anything else (纵向, empty, Null, a stray
// blank) is landscape, as a missing row is.
Paper fromText(const QString& text);

} // namespace FormOrientation
