#pragma once

#include <QString>

// The help document (RTF) and the 帮助 button's way of opening it: handed to the desktop's
// opener; when the document is missing or no program opens it, the user is told so and where
// the file is, so that the button always answers.
namespace HelpDocument {
QString fileName();
// Where the program looks for it.
QString path();
void open();
} // namespace HelpDocument
