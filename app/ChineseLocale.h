#pragma once

// The program speaks Chinese (China) whatever the system's language: dates and numbers (the
// cheque's date, the calendar) follow the Chinese conventions, and Qt's own dialogs and buttons
// (files, fonts, Yes/No) take Qt's Chinese translations where they are installed.
namespace ChineseLocale {
// After the application object exists; once is enough, a second call changes nothing.
void install();
} // namespace ChineseLocale
